/*
 * Presents the advanced options of a SettingsBlock that the page holds by reference, so the record
 * must outlive the page. The constructor makes one check box per entry of advancedPageBoxes plus
 * the named line edits and lists, keeps them in maps keyed by field name, and lays them out in two
 * columns. showRecord copies the record into the widgets and collect copies them back, using
 * matching conversions for the inverted boxes and the inverted total-count list. applyEnableRules
 * ties the filter and rename fields to their boxes and runs after every show and every click on
 * those boxes.
 */
#include "shell/advanced_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdlib>

#include "shell/advanced_page_controls.h"
#include "shell/page_keys.h"
#include "shell/page_texts.h"

namespace kartevo {

namespace {

QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Searches the table by name, one entry after another; a name the table does not hold aborts.
const AdvancedPageBox& boxInfo(const std::string& name) {
    for (const auto& b : advancedPageBoxes())
        if (name == b.name) return b;
    std::abort();  // a name of this file that the table does not hold
}

// Index 0 is top and 1 is bottom; both position lists share these entries.
const QStringList kTopBottom = {QStringLiteral("上段"), QStringLiteral("下段")};

}  // namespace

AdvancedPage::AdvancedPage(SettingsBlock& record, QWidget* parent)
    : QWidget(parent), record_(record) {
    // Every widget is made before the columns are built, because buildLeftColumn and
    // buildRightColumn pick widgets out of the maps by name.
    for (const auto& b : advancedPageBoxes()) makeBox(b.name);
    makeField("targetFolderName");
    makeField("charFilterText");
    makeField("dropDateRangeDays")->setFixedWidth(48);
    makeList("totalCountPosition", kTopBottom);
    makeList("charFilterMode", {QStringLiteral("出力"), QStringLiteral("破棄")});
    makeList("capacityPosition", kTopBottom);

    auto* group = new QGroupBox(QStringLiteral("追加設定(高度オプション)"), this);
    auto* columns = new QHBoxLayout(group);
    columns->addWidget(buildLeftColumn(), 0, Qt::AlignTop);
    columns->addWidget(buildRightColumn(), 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(group);
    layout->addStretch(1);

    // Only these two boxes change what is enabled. clicked comes from the user and not from
    // setChecked, so showRecord applies the rules itself.
    connect(boxes_["renameTargetFolder"], &QCheckBox::clicked, this,
            &AdvancedPage::applyEnableRules);
    connect(boxes_["charFilterEnabled"], &QCheckBox::clicked, this,
            &AdvancedPage::applyEnableRules);
    // Runs after the layouts are built, so it reaches every child widget the page holds by then.
    for (auto* w : findChildren<QWidget*>()) {
        w->setToolTipDuration(10000);
        // Text fields take dropped text by default; here a drop belongs to the main window.
        w->setAcceptDrops(false);
    }
    setAcceptDrops(false);
    showRecord();
}

QCheckBox* AdvancedPage::makeBox(const char* name) {
    const AdvancedPageBox& info = boxInfo(name);
    auto* box = new QCheckBox(text(info.label), this);
    // The object name is the name of the record field.
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(text(info.tooltip));
    boxes_[name] = box;
    return box;
}

QLineEdit* AdvancedPage::makeField(const char* name) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setToolTip(text(advancedPageTooltip(name)));
    fields_[name] = field;
    return field;
}

QComboBox* AdvancedPage::makeList(const char* name, const QStringList& entries) {
    auto* list = new QComboBox(this);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(text(advancedPageTooltip(name)));
    // The item data equals the index, and for charFilterMode and capacityPosition the index is the
    // stored value.
    for (int i = 0; i < entries.size(); ++i) list->addItem(entries[i], i);
    lists_[name] = list;
    return list;
}

// The left column holds the display and header options, the total-count row, and the folder-name
// field indented under its box.
QWidget* AdvancedPage::buildLeftColumn() {
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    for (const char* name :
         {"omitVolumeName", "omitFolderName", "forceConfirmOnStart", "translucentWindow",
          "notTopmost", "hideTargetFolderLabel", "hideFileNameHeader", "hideTotalCount"})
        v->addWidget(boxes_[name]);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("総ファイル数を表示する場合"), column));
    total->addWidget(lists_["totalCountPosition"]);
    total->addWidget(new QLabel(QStringLiteral("に出力"), column));
    total->addStretch(1);
    v->addLayout(total);
    v->addWidget(boxes_["renameTargetFolder"]);
    auto* rename = new QHBoxLayout;
    rename->addSpacing(20);
    rename->addWidget(fields_["targetFolderName"]);
    v->addLayout(rename);
    for (const char* name : {"includeIntermediateFolders", "csvFolderAndName", "treeIndent"})
        v->addWidget(boxes_[name]);
    return column;
}

// The right column holds the filter, text, date and capacity rows, with each dependent control
// beside its box or indented under it.
QWidget* AdvancedPage::buildRightColumn() {
    auto* column = new QWidget(this);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(boxes_["includeEmptyFolders"]);
    v->addWidget(boxes_["completeRootName"]);
    auto* filter = new QHBoxLayout;
    filter->addWidget(boxes_["charFilterEnabled"]);
    filter->addWidget(lists_["charFilterMode"]);
    filter->addStretch(1);
    v->addLayout(filter);
    auto* filterText = new QHBoxLayout;
    filterText->addSpacing(20);
    filterText->addWidget(fields_["charFilterText"]);
    v->addLayout(filterText);
    v->addWidget(boxes_["txtLineBreaks"]);
    v->addWidget(boxes_["txtBrTags"]);
    auto* days = new QHBoxLayout;
    days->addWidget(boxes_["dropDateRangeEnabled"]);
    days->addWidget(fields_["dropDateRangeDays"]);
    days->addWidget(new QLabel(QStringLiteral("日前まで"), column));
    days->addStretch(1);
    v->addLayout(days);
    v->addWidget(boxes_["expandArchives"]);
    auto* capacity = new QHBoxLayout;
    capacity->addWidget(boxes_["capacityEnabled"]);
    capacity->addWidget(lists_["capacityPosition"]);
    capacity->addWidget(new QLabel(QStringLiteral("に出力"), column));
    capacity->addStretch(1);
    v->addLayout(capacity);
    v->addWidget(boxes_["resolveShortcuts"]);
    v->addWidget(boxes_["saveToClipboard"]);
    return column;
}

void AdvancedPage::showRecord() {
    for (const auto& b : advancedPageBoxes()) {
        // Each table entry names its record field by pointer to member; an inverted entry shows a
        // ticked box for a zero field.
        const bool set = record_.*(b.field) != 0;
        boxes_[b.name]->setChecked(b.inverted ? !set : set);
    }
    fields_["dropDateRangeDays"]->setText(QString::number(record_.dropDateRangeDays));
    fields_["targetFolderName"]->setText(shownFieldText(record_.targetFolderName));
    fields_["charFilterText"]->setText(shownFieldText(record_.charFilterText));
    // A value the list does not hold selects nothing, as a damaged file may ask.
    lists_["charFilterMode"]->setCurrentIndex(
        record_.charFilterMode == 0 || record_.charFilterMode == 1 ? record_.charFilterMode : -1);
    lists_["capacityPosition"]->setCurrentIndex(
        record_.capacityPosition == 0 || record_.capacityPosition == 1 ? record_.capacityPosition
                                                                       : -1);
    // Repairs the record itself, not only the display: a value other than 0 or 1 becomes 0 before
    // the list is set.
    if (record_.totalCountPosition != 0 && record_.totalCountPosition != 1)
        record_.totalCountPosition = 0;
    // The field is stored inverted: 1 (top) selects index 0, and 0 (bottom) selects index 1.
    lists_["totalCountPosition"]->setCurrentIndex(record_.totalCountPosition ^ 1);
    applyEnableRules();
}

void AdvancedPage::collect() {
    for (const auto& b : advancedPageBoxes()) {
        const bool ticked = boxes_[b.name]->isChecked();
        // Every table box writes 0 or 1, reversed for inverted entries.
        record_.*(b.field) = (b.inverted ? !ticked : ticked) ? 1 : 0;
    }
    // An entry left unselected (a damaged value shown) keeps the record's value.
    if (const int i = lists_["charFilterMode"]->currentIndex(); i >= 0) record_.charFilterMode = i;
    if (const int i = lists_["capacityPosition"]->currentIndex(); i >= 0)
        record_.capacityPosition = i;
    // Undoes the inversion made in showRecord: index 0 stores 1, and index 1 stores 0.
    record_.totalCountPosition = lists_["totalCountPosition"]->currentIndex() ^ 1;
    record_.dropDateRangeDays = readDropRangeDays(fields_["dropDateRangeDays"]->text());
    storeFieldText(record_.targetFolderName, fields_["targetFolderName"]->text());
    storeFieldText(record_.charFilterText, fields_["charFilterText"]->text());
}

// The folder-name field follows renameTargetFolder; the filter text and its mode list follow
// charFilterEnabled.
void AdvancedPage::applyEnableRules() {
    fields_["targetFolderName"]->setEnabled(boxes_["renameTargetFolder"]->isChecked());
    const bool filter = boxes_["charFilterEnabled"]->isChecked();
    fields_["charFilterText"]->setEnabled(filter);
    lists_["charFilterMode"]->setEnabled(filter);
}

// Returns null for a name the page does not hold, as field and list do.
QCheckBox* AdvancedPage::box(const std::string& name) const {
    auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

QLineEdit* AdvancedPage::field(const std::string& name) const {
    auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second;
}

QComboBox* AdvancedPage::list(const std::string& name) const {
    auto it = lists_.find(name);
    return it == lists_.end() ? nullptr : it->second;
}

// Keys that isPageKey accepts are swallowed here; other keys go to the default QWidget handling,
// which passes them on to the parent.
void AdvancedPage::keyPressEvent(QKeyEvent* event) {
    if (isPageKey(event->key())) return;
    QWidget::keyPressEvent(event);
}

}  // namespace kartevo
