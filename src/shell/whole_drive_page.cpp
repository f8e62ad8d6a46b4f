/*
 * Builds the whole-drive page: a combo box of mounted file systems and a run button that emits the
 * selected mount point. Combo entries match systems_ by position, and state_.savedDrive stores
 * that position, not a mount point. A drop of a single local file selects the file system that
 * holds it, using the same position. selectSavedDrive restores the kept position only when it is
 * in range.
 */
#include "shell/whole_drive_page.h"

#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/message_boxes.h"
#include "shell/page_keys.h"

namespace kartevo {

namespace {

// Null data, non-local URLs and URLs with an empty local path give nothing.
QStringList droppedLocalFiles(const QMimeData* data) {
    QStringList paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) paths << url.toLocalFile();
    return paths;
}

}  // namespace

WholeDrivePage::WholeDrivePage(AppState& state, std::vector<MountedFileSystem> systems,
                               QWidget* parent)
    : QWidget(parent), state_(state), systems_(std::move(systems)) {
    auto* group = new QGroupBox(QStringLiteral("ドライブ丸ごと一覧作成(空き容量等も出力)"), this);
    drives_ = new QComboBox(group);
    drives_->setObjectName(QStringLiteral("driveList"));
    drives_->setToolTip(QStringLiteral("ドライブ番号を選択します。"));
    drives_->setMinimumContentsLength(16);
    drives_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    run_ = new QPushButton(QStringLiteral("丸ごと一覧実行"), group);
    run_->setToolTip(
        QStringLiteral("ドライブ番号にて選択したドライブ内すべて丸ごとリスト化します。"));
    auto* row = new QHBoxLayout(group);
    row->addWidget(drives_);
    row->addWidget(new QLabel(QStringLiteral("ドライブ"), group));
    row->addStretch(1);
    row->addWidget(run_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(group);
    // Every child widget created so far keeps its tooltip up for 10 seconds.
    for (auto* w : findChildren<QWidget*>()) w->setToolTipDuration(10000);
    setAcceptDrops(true);
    // The vector is moved out of the member and back in, so the combo box is filled by the same
    // code as later refreshes.
    setFileSystems(std::move(systems_));

    // Only the person's choice is kept, not the selections the program makes.
    connect(drives_, &QComboBox::activated, this, [this](int index) { state_.savedDrive = index; });
    // An empty string is emitted when no entry is selected.
    connect(run_, &QPushButton::clicked, this, [this] { emit runRequested(selectedMountPoint()); });
}

void WholeDrivePage::setFileSystems(std::vector<MountedFileSystem> systems) {
    systems_ = std::move(systems);
    drives_->clear();
    for (size_t i = 0; i < systems_.size(); ++i)
        drives_->addItem(systems_[i].mountPoint, static_cast<int>(i));
    // An empty list leaves nothing selected (index -1), so selectedMountPoint returns an empty
    // string.
    drives_->setCurrentIndex(systems_.empty() ? -1 : 0);
}

void WholeDrivePage::selectSavedDrive() {
    // An index out of range, such as 3 with two entries, or -1, leaves the selection as it is.
    if (state_.savedDrive >= 0 && state_.savedDrive < drives_->count())
        drives_->setCurrentIndex(state_.savedDrive);
}

QString WholeDrivePage::selectedMountPoint() const {
    const int index = drives_->currentIndex();
    if (index < 0 || index >= static_cast<int>(systems_.size())) return {};
    return systems_[static_cast<size_t>(index)].mountPoint;
}

void WholeDrivePage::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is taken only when it carries at least one local file.
    if (!droppedLocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void WholeDrivePage::dragMoveEvent(QDragMoveEvent* event) {
    // Accepts every move once dragEnterEvent has let the drag in.
    event->acceptProposedAction();
}

// One item selects the file system that holds it and starts nothing: the person sees the
// choice and starts the run with the button.
void WholeDrivePage::dropEvent(QDropEvent* event) {
    const QStringList paths = droppedLocalFiles(event->mimeData());
    if (paths.isEmpty()) {
        event->ignore();
        return;
    }
    // The drop is accepted even when more than one item arrives; those then get only the warning
    // and no selection.
    event->acceptProposedAction();
    if (paths.size() > 1) {
        MessageBoxes::show(window(), QStringLiteral("ファイルは1つだけドロップしてください。"),
                           QStringLiteral("Kartevo"), MessageIcon::Warning);
        return;
    }
    const QFileInfo info(paths.front());
    // Links in an existing path are resolved, so the file system that really holds it is found; a
    // path that no longer exists is only made absolute.
    const QString real = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const int index = fileSystemHolding(systems_, real);
    if (index >= 0) {
        drives_->setCurrentIndex(index);
        // A drop counts as the person's choice, so it is kept like a choice made in the list.
        state_.savedDrive = index;
    }
    // The window is brought to the front so the new selection can be seen.
    window()->raise();
    window()->activateWindow();
}

void WholeDrivePage::keyPressEvent(QKeyEvent* event) {
    // Keys for which isPageKey holds stop here and are not passed to QWidget.
    if (isPageKey(event->key())) return;
    QWidget::keyPressEvent(event);
}

}  // namespace kartevo
