/*
 * Keeps an ordered list of folders for a multi-folder run. The table shows the rows, and kept_
 * holds the folder list the rest of the program reads. collect copies the table into kept_, and
 * showKeptFolders copies it back. A move works on a FolderRows copy of the texts and selection
 * flags, which setRows writes back. Drops, moves, deletes, clears and the clearing after a run
 * call markChanged, which sets changed_ and emits folderListEdited. The run button collects before
 * it emits runRequested, so a listener reads the current rows.
 */
#include "shell/multi_folder_page.h"

#include <sys/stat.h>

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace kartevo {

namespace {

// Width of the single column in pixels; the table's own width is fixed from it.
constexpr int kColumnWidth = 280;

// The move icons: a triangle pointing the way the rows go, with a bar for "to the end".
QIcon moveIcon(MultiFolderPage::Move move) {
    using Move = MultiFolderPage::Move;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 70, 160));
    const bool up = move == Move::Top || move == Move::Up;
    const bool toEnd = move == Move::Top || move == Move::Bottom;
    QPolygonF triangle;
    if (up)
        triangle << QPointF(8, 3) << QPointF(14, 12) << QPointF(2, 12);
    else
        triangle << QPointF(8, 13) << QPointF(14, 4) << QPointF(2, 4);
    p.drawPolygon(triangle);
    // The bar sits above an up triangle and below a down one, marking the end the rows go to.
    if (toEnd) p.drawRect(up ? QRectF(2, 0.5, 12, 2) : QRectF(2, 13.5, 12, 2));
    return QIcon(pixmap);
}

const char16_t* moveTip(MultiFolderPage::Move move) {
    switch (move) {
        case MultiFolderPage::Move::Top:
            return u"選択されている項目を一番上へ移動します。";
        case MultiFolderPage::Move::Up:
            return u"選択されている項目を一つ上へ移動します。";
        case MultiFolderPage::Move::Down:
            return u"選択されている項目を一つ下へ移動します。";
        default:
            return u"選択されている項目を一番下へ移動します。";
    }
}

// stat follows symbolic links, so a link to a folder counts as a folder; a missing path fails stat
// and counts as none.
bool isFolder(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

MultiFolderPage::MultiFolderPage(QWidget* parent) : QWidget(parent) {
    table_ = new QTableWidget(0, 1, this);
    table_->setObjectName(QStringLiteral("folderList"));
    table_->setHorizontalHeaderLabels({QStringLiteral("フォルダ名")});
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->setColumnWidth(0, kColumnWidth);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(true);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideNone);
    // The table is as wide as the column, both frame edges and a vertical scroll bar, so the
    // column still fits when that scroll bar shows.
    table_->setFixedWidth(kColumnWidth + table_->frameWidth() * 2 +
                          table_->verticalScrollBar()->sizeHint().width());
    // Drops are refused on the table and its viewport, so a drop over the list goes on to an
    // ancestor that accepts drops, such as the main window.
    table_->setAcceptDrops(false);
    table_->viewport()->setAcceptDrops(false);
    // The filter catches key presses on the table and tooltip events on its viewport; see
    // eventFilter.
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);

    auto* buttons = new QVBoxLayout;
    const Move moves[] = {Move::Top, Move::Up, Move::Down, Move::Bottom};
    for (Move m : moves) {
        auto* b = new QPushButton(this);
        b->setIcon(moveIcon(m));
        b->setToolTip(QString::fromUtf16(moveTip(m)));
        b->setFixedSize(32, 28);
        // Buttons are stored by the enum's value, the same index the object names below use.
        moveButtons_[static_cast<int>(m)] = b;
        buttons->addWidget(b);
        // `m` is captured by value, so each button keeps its own move.
        connect(b, &QPushButton::clicked, this, [this, m] { move(m); });
    }
    moveButtons_[0]->setObjectName(QStringLiteral("moveTop"));
    moveButtons_[1]->setObjectName(QStringLiteral("moveUp"));
    moveButtons_[2]->setObjectName(QStringLiteral("moveDown"));
    moveButtons_[3]->setObjectName(QStringLiteral("moveBottom"));
    buttons->addSpacing(8);
    delete_ = new QPushButton(QStringLiteral("削除"), this);
    delete_->setToolTip(QStringLiteral("選択されている項目を削除します。"));
    clear_ = new QPushButton(QStringLiteral("全クリア"), this);
    clear_->setToolTip(QStringLiteral("リストに表示されているフォルダ名をすべて消します。"));
    run_ = new QPushButton(QStringLiteral("リスト実行"), this);
    run_->setToolTip(QStringLiteral("リスト処理を行います。"));
    // As the default button, run_ is what Enter clicks, both in keyPressEvent and in the table's
    // filter.
    run_->setDefault(true);
    for (QPushButton* b : {delete_, clear_}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(run_);
    connect(delete_, &QPushButton::clicked, this, &MultiFolderPage::deleteSelected);
    connect(clear_, &QPushButton::clicked, this, &MultiFolderPage::clearAll);
    connect(run_, &QPushButton::clicked, this, [this] {
        // The kept list must match the table before listeners read it on runRequested.
        collect();
        emit runRequested();
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_);
    layout->addLayout(buttons);
    // The tips of all child widgets stay for 10 seconds.
    for (auto* w : findChildren<QWidget*>()) w->setToolTipDuration(10000);
}

void MultiFolderPage::setKeptFolders(std::vector<std::u16string> folders) {
    // Empty names are dropped; the table only changes on the next showKeptFolders.
    std::erase_if(folders, [](const std::u16string& f) { return f.empty(); });
    kept_ = std::move(folders);
}

void MultiFolderPage::showKeptFolders() {
    table_->setRowCount(0);
    for (const auto& f : kept_)
        appendRow(QString::fromUtf16(f.data(), static_cast<qsizetype>(f.size())));
}

void MultiFolderPage::collect() {
    // Only the texts are kept, in table order; the selection is not.
    kept_ = rows().texts;
}

FolderRows MultiFolderPage::rows() const {
    FolderRows rows;
    const int n = table_->rowCount();
    for (int i = 0; i < n; ++i) {
        rows.texts.push_back(table_->item(i, 0)->text().toStdU16String());
        // Rows are only added through appendRow, which always sets the item, so item(i, 0) exists
        // here.
        rows.selected.push_back(table_->selectionModel()->isRowSelected(i, {}));
    }
    return rows;
}

void MultiFolderPage::setRows(const FolderRows& rows) {
    // The selection is cleared before the rows are rebuilt and then set again by index; a flag
    // list shorter than the texts leaves the remaining rows unselected.
    table_->clearSelection();
    table_->setRowCount(0);
    for (const auto& t : rows.texts)
        appendRow(QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())));
    for (size_t i = 0; i < rows.selected.size(); ++i)
        if (rows.selected[i])
            table_->selectionModel()->select(
                table_->model()->index(static_cast<int>(i), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void MultiFolderPage::appendRow(const QString& text) {
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, new QTableWidgetItem(text));
}

bool MultiFolderPage::addDroppedFolders(const QStringList& paths) {
    bool added = false;
    for (const QString& path : paths) {
        // Only existing folders are taken; a path already in the list is appended again.
        if (!isFolder(path)) continue;
        appendRow(path);
        added = true;
    }
    // When nothing was added, no change is signalled.
    if (added) markChanged();
    return added;
}

void MultiFolderPage::clearAfterRun() {
    // kept_ is cleared even when the table was empty; the change signal follows only an actual
    // removal of rows.
    kept_.clear();
    if (table_->rowCount() > 0) {
        table_->setRowCount(0);
        markChanged();
    }
}

void MultiFolderPage::move(Move move) {
    FolderRows r = rows();
    bool moved = false;
    switch (move) {
        case Move::Top:
            moved = moveSelectedToTop(r);
            break;
        case Move::Up:
            moved = moveSelectedUp(r);
            break;
        case Move::Down:
            moved = moveSelectedDown(r);
            break;
        case Move::Bottom:
            moved = moveSelectedToBottom(r);
            break;
    }
    // When the helper reports that nothing moved, the table and the change flag stay as they were.
    if (!moved) return;
    setRows(r);
    markChanged();
}

void MultiFolderPage::deleteSelected() {
    bool removed = false;
    // Rows go from the last to the first, so removing one does not shift the ones still to check.
    for (int i = table_->rowCount() - 1; i >= 0; --i) {
        if (table_->selectionModel()->isRowSelected(i, {})) {
            table_->removeRow(i);
            removed = true;
        }
    }
    if (removed) markChanged();
}

void MultiFolderPage::clearAll() {
    // An empty list clears nothing and signals no change.
    if (table_->rowCount() == 0) return;
    table_->setRowCount(0);
    markChanged();
}

void MultiFolderPage::markChanged() {
    changed_ = true;
    emit folderListEdited();
}

// Enter runs the list, as the page's default button; Esc does nothing here. Neither reaches the
// main window, where both end the program.
void MultiFolderPage::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            run_->click();
            return;
        case Qt::Key_Escape:
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

bool MultiFolderPage::eventFilter(QObject* watched, QEvent* event) {
    // Delete and Enter on the table are handled and consumed here; other keys go on to the table.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Delete:
                deleteSelected();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                run_->click();  // the page's default button
                return true;
            default:
                break;
        }
    }
    // A row wider than its column shows its whole text as a tip.
    if (watched == table_->viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QTableWidgetItem* item = table_->itemAt(help->pos());
        // The text must fit the column width less 8 pixels.
        const int room = table_->columnWidth(0) - 8;
        if (item && table_->fontMetrics().horizontalAdvance(item->text()) > room)
            QToolTip::showText(help->globalPos(), item->text(), table_->viewport());
        else
            QToolTip::hideText();
        // The tip event is consumed either way, so no other tip is shown for the viewport.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kartevo
