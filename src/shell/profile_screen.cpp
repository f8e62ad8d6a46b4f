/*
 * Shows the profiles of the profile index in a four-column tree and acts on the selected row
 * through the files, state, record and folder list held in Parts. Rows are built by fill at start
 * and by addRow after a create, and each action reads the profile number back from the row's No.
 * text. The filling_ flag covers text set by the code itself, so only an edit in place reaches
 * onItemChanged's write. A switch, from the menu or a double-click, ends the dialog with
 * kSwitched.
 */
#include "shell/profile_screen.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "settings/profile_index.h"
#include "shell/message_boxes.h"
#include "shell/profile_name.h"

namespace kartevo {

namespace {

// The values serve directly as column indices, so their order must match the header labels set in
// the constructor.
enum Column { Name, LastSaved, InUse, Number };

const QString kInUse = QStringLiteral("使用中");
// An ideographic space, not empty text, marks a row not in use; deleteSelected and
// switchToSelected compare the InUse text with kInUse.
const QString kNotInUse = QStringLiteral("\u3000");
const QString kCaption = QStringLiteral("Kartevo");

// Only the name can be edited in place.
class NameOnlyDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Returning no editor keeps the date, in-use and number cells read-only although addRow
        // makes every row editable.
        if (index.column() != Name) return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

QString toQString(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

ProfileScreen::ProfileScreen(Parts parts, bool pickMode, QWidget* parent)
    : QDialog(parent), parts_(parts), pickMode_(pickMode) {
    setWindowTitle(QStringLiteral("プロファイル"));
    list_ = new QTreeWidget(this);
    list_->setColumnCount(4);
    list_->setHeaderLabels({QStringLiteral("プロファイル名"), QStringLiteral("最終更新"), kInUse,
                            QStringLiteral("No.")});
    list_->headerItem()->setTextAlignment(LastSaved, Qt::AlignRight | Qt::AlignVCenter);
    list_->headerItem()->setTextAlignment(Number, Qt::AlignRight | Qt::AlignVCenter);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setAllColumnsShowFocus(true);
    // Grid lines between the cells.
    list_->setStyleSheet(
        QStringLiteral("QTreeWidget::item { border-right: 1px solid #d0d0d0; border-bottom: 1px "
                       "solid #d0d0d0; }"));
    list_->setItemDelegate(new NameOnlyDelegate(list_));
    // Editing starts with a click on a row already selected or the edit key, not with a
    // double-click, which switches profiles.
    list_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    create_ = new QPushButton(QStringLiteral("新規プロファイルを作成"), this);
    create_->setToolTip(QStringLiteral("新規にプロファイルを作ります。"));
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setToolTip(QStringLiteral("閉じる。"));
    for (QPushButton* b : {create_, close_}) {
        b->setToolTipDuration(10000);
        // Neither button becomes the dialog's default when it takes focus, so Enter does not press
        // it.
        b->setAutoDefault(false);
    }
    create_->setVisible(!pickMode_);

    rowMenu_ = new QMenu(this);
    connect(rowMenu_->addAction(QStringLiteral("プロファイル名を変更する(&P)")),
            &QAction::triggered, this, &ProfileScreen::renameSelected);
    connect(rowMenu_->addAction(QStringLiteral("プロファイルを削除する(&D)")), &QAction::triggered,
            this, &ProfileScreen::deleteSelected);
    connect(rowMenu_->addAction(QStringLiteral("デフォルト使用するプロファイルに設定する(&S)")),
            &QAction::triggered, this, &ProfileScreen::switchToSelected);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(create_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(buttons);

    connect(create_, &QPushButton::clicked, this, &ProfileScreen::createProfile);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { switchToSelected(); });
    connect(list_, &QTreeWidget::itemChanged, this, &ProfileScreen::onItemChanged);
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { openRowMenuAt(at); });
    fill();
}

void ProfileScreen::fill() {
    list_->clear();
    // In pick mode no row is marked in use, not even the current profile.
    for (const ProfileRow& row : ProfileIndex(parts_.files).list(parts_.state.lastProfileNumber))
        addRow(row.number, toQString(row.name), toQString(row.lastSaved),
               !pickMode_ && row.number == parts_.state.currentProfile);
    fitColumns();
}

// The columns have their usual widths, wider where the font needs more for the date, the
// headings or the numbers (a name keeps its width: it may be long).
void ProfileScreen::fitColumns() {
    // The starting widths; every column but Name grows to its header's hint or its widest cell
    // text plus 12 pixels, so a date text 150 pixels wide makes LastSaved 162 instead of 140.
    const int widths[] = {190, 140, 50, 20};
    int total = 0;
    for (int c = 0; c < 4; ++c) {
        int width = widths[c];
        if (c != Name) {
            width = std::max(width, list_->header()->sectionSizeHint(c));
            for (int i = 0; i < list_->topLevelItemCount(); ++i)
                width = std::max(
                    width,
                    list_->fontMetrics().horizontalAdvance(list_->topLevelItem(i)->text(c)) + 12);
        }
        list_->setColumnWidth(c, width);
        total += width;
    }
    // The minimum width fits all four columns plus both frame edges and 4 pixels, so no column
    // starts cut off.
    list_->setMinimumWidth(total + 2 * list_->frameWidth() + 4);
}

void ProfileScreen::addRow(int number, const QString& name, const QString& lastSaved, bool inUse) {
    // Each setText below emits itemChanged; without the flag onItemChanged would write the shown
    // name back to the index.
    filling_ = true;
    auto* item = new QTreeWidgetItem(list_);
    item->setText(Name, name);
    item->setText(LastSaved, lastSaved);
    item->setText(InUse, inUse ? kInUse : kNotInUse);
    item->setText(Number, QString::number(number));
    item->setTextAlignment(LastSaved, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(Number, Qt::AlignRight | Qt::AlignVCenter);
    // Every column carries the flag; NameOnlyDelegate limits editing to the name.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    filling_ = false;
}

int ProfileScreen::numberOf(const QTreeWidgetItem* row) {
    return row->text(Number).toInt();
}

QTreeWidgetItem* ProfileScreen::selectedRow() const {
    const auto rows = list_->selectedItems();
    // With single selection this is the one selected row, or nullptr when none is.
    return rows.isEmpty() ? nullptr : rows.front();
}

bool ProfileScreen::selectProfile(int profile) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list_->topLevelItem(i);
        if (numberOf(row) == profile) {
            // In single selection mode making the row current also selects it, so actions reading
            // selectedRow act on it.
            list_->setCurrentItem(row);
            return true;
        }
    }
    return false;
}

bool ProfileScreen::openRowMenuAt(const QPoint& at, bool execute) {
    QTreeWidgetItem* row = list_->itemAt(at);
    if (!row) return false;
    // The row under the point is made current first, so the menu's actions apply to the row
    // clicked rather than one selected before; with execute false only this selection happens.
    list_->setCurrentItem(row);
    if (execute) rowMenu_->exec(list_->viewport()->mapToGlobal(at));
    return true;
}

void ProfileScreen::createProfile() {
    const time_t now = parts_.clock.now();
    // The qualified name calls the free function, not this member.
    const auto n =
        kartevo::createProfile(parts_.files, parts_.state, parts_.record, parts_.folders, now);
    // When no profile could be made the list stays as it is.
    if (!n) return;
    // The new row is named 新規 and shows the same time that was passed to the creation.
    addRow(*n, QStringLiteral("新規"), toQString(lastSavedText(now)), false);
    fitColumns();
}

void ProfileScreen::renameSelected() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) return;
    const auto name = ProfileNameDialog::ask(this, row->text(Name));
    if (!name) return;
    // The index is written first; the row's text is then set under filling_ so onItemChanged does
    // not write it again.
    ProfileIndex(parts_.files).writeRecord(numberOf(row), false, name->toStdU16String());
    filling_ = true;
    row->setText(Name, *name);
    filling_ = false;
}

// An edit in place that was not left with Esc (the editor then commits nothing).
void ProfileScreen::onItemChanged(QTreeWidgetItem* item, int column) {
    if (filling_ || column != Name) return;
    const std::u16string name =
        cutProfileName(item->text(Name).toStdU16String(), kProfileNameRecordLimit);
    ProfileIndex(parts_.files).writeRecord(numberOf(item), false, name);
    filling_ = true;
    item->setText(Name, toQString(name));
    filling_ = false;
}

void ProfileScreen::deleteSelected() {
    QTreeWidgetItem* row = selectedRow();
    if (!row) return;
    // The profile in use is refused in pick mode as well, where no row is marked.
    if (row->text(InUse) == kInUse || numberOf(row) == parts_.state.currentProfile) {
        MessageBoxes::show(this,
                           QStringLiteral("使用中のプロファイルは削除できません。\n"
                                          "使用していないプロファイルを選択するなどしてください。"),
                           kCaption, MessageIcon::Information);
        return;
    }
    if (!MessageBoxes::askYesNo(this,
                                QStringLiteral("プロファイル「%1」を削除します。\nよろしいですか？")
                                    .arg(row->text(Name)),
                                kCaption))
        return;
    // The row is removed even when the files could not be deleted; the warning says so.
    if (!deleteProfile(parts_.files, numberOf(row)))
        MessageBoxes::show(
            this,
            QStringLiteral("プロファイル「%1」の設定ファイルを削除できませんでした。")
                .arg(row->text(Name)),
            kCaption, MessageIcon::Warning);
    // Deleting the item takes it out of the tree.
    delete row;
}

void ProfileScreen::switchToSelected() {
    QTreeWidgetItem* row = selectedRow();
    // A double-click on the row in use does nothing.
    if (!row || row->text(InUse) == kInUse) return;
    bool saveFirst = false;
    // In pick mode nothing is asked and saveFirst stays false.
    if (!pickMode_) {
        const auto answer = MessageBoxes::askYesNoCancel(
            this,
            QStringLiteral("現在のプロファイルを保存して他のプロファイルに切り替えますか？\n"
                           "(保存せずに切り替える場合はいいえを選択してください)"),
            kCaption, false);
        // Cancel leaves the screen open and the profile unchanged.
        if (answer == MessageBoxes::Answer::Cancel) return;
        saveFirst = answer == MessageBoxes::Answer::Yes;
    }
    // はい is passed as saveFirst true, いいえ as false.
    switchProfile(parts_.files, parts_.state, parts_.record, parts_.folders, numberOf(row),
                  saveFirst, parts_.clock.now());
    // done ends exec with kSwitched, which the caller tells apart from the Accepted that 閉じる
    // gives.
    done(kSwitched);
}

}  // namespace kartevo
