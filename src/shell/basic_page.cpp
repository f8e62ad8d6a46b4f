/*
 * Builds the basic page's widgets and keeps them in step with the shared SettingsBlock. The
 * constructor first creates every table box; the two group builders then place those boxes from
 * boxes_ by name and add the fields, sort buttons, output-kind list and date range. AtOnce boxes,
 * size units, sort buttons, the width, depth and colour fields and the now buttons write the
 * record as soon as they change. Collect boxes, the output kind and the date and time edits are
 * written only by collect. showRecord raises showing_ while it fills the controls, so textChanged
 * slots do not write those values back.
 */
#include "shell/basic_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "shell/basic_page_controls.h"
#include "shell/message_boxes.h"
#include "shell/page_numbers.h"

namespace kartevo {

namespace {

QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

// Every box made through makeBox needs a row in basicPageBoxes, because a name the table lacks
// stops the program here.
const BasicPageBox& boxInfo(const std::string& name) {
    for (const auto& b : basicPageBoxes())
        if (name == b.name) return b;
    std::abort();  // a name of this file that the table does not hold
}

// key is the record's sortKey value, so the on-screen order (name, explorer, size, date,
// extension) differs from key order; sortButtons_ is keyed by it.
constexpr struct {
    int key;
    const char* name;
    const char16_t* label;
} kSortButtons[] = {{0, "sortName", u"ファイル名"},
                    {4, "sortExplorer", u"explorer互換"},
                    {1, "sortSize", u"サイズ"},
                    {2, "sortDate", u"日付"},
                    {3, "sortExtension", u"拡張子"}};

// These are member pointers to the three mutually exclusive size boxes. onBoxClicked compares a
// box's field against them to route size clicks to onSizeUnitClicked.
constexpr int32_t SettingsBlock::*kSizeUnits[] = {
    &SettingsBlock::sizeInKB, &SettingsBlock::sizeInMB, &SettingsBlock::sizeAuto};

// Record times are seconds since the epoch, and with no zone given this yields local time. That
// matches collect, which builds its seconds from local QDateTime values.
QDateTime localTimeOf(int64_t t) {
    return QDateTime::fromSecsSinceEpoch(t);
}

}  // namespace

BasicPage::BasicPage(SettingsBlock& record, QWidget* parent) : QWidget(parent), record_(record) {
    // The boxes must exist before the groups are built, since the groups fetch them from boxes_
    // with operator[], which would otherwise insert null pointers.
    for (const auto& b : basicPageBoxes()) makeBox(b.name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildOutputGroup());
    layout->addWidget(buildSortGroup());
    layout->addStretch(1);
    // This runs last so the recursive findChildren reaches every child, including those inside
    // group boxes; tooltips then stay up for 10 s.
    for (auto* w : findChildren<QWidget*>()) w->setToolTipDuration(10000);
}

QCheckBox* BasicPage::makeBox(const char* name) {
    const BasicPageBox& info = boxInfo(name);
    auto* box = new QCheckBox(text(info.label), this);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(text(info.tooltip));
    boxes_[name] = box;
    // The name is copied into a std::string for the lambda. clicked fires only on a click, not on
    // setChecked, so showRecord and the slots never re-enter onBoxClicked.
    const std::string key = name;
    connect(box, &QCheckBox::clicked, this, [this, key] { onBoxClicked(key); });
    return box;
}

QLineEdit* BasicPage::makeField(const char* name, int width) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(name));
    field->setToolTip(text(basicPageTooltip(name)));
    field->setFixedWidth(width);
    fields_[name] = field;
    return field;
}

QWidget* BasicPage::buildOutputGroup() {
    auto* group = new QGroupBox(QStringLiteral("出力設定(基本)"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    const char* left[] = {"appendToFile",    "confirmOverwrite",    "writeTargetFolder",
                          "computeMd5",      "includeHidden",       "recurseToDepth",
                          "perFolderTotals", "preferLastExtension", "openAfterSave"};
    int row = 0;
    for (const char* name : left) grid->addWidget(boxes_[name], row++, 0, 1, 2);
    auto* mergeRow = new QHBoxLayout;
    for (const char* name : {"mergeWithPrevious", "writeDate", "namesOnly"})
        mergeRow->addWidget(boxes_[name]);
    mergeRow->addStretch(1);
    grid->addLayout(mergeRow, row++, 0, 1, 2);

    // The right column uses grid columns 2-3 and starts again at row 0, beside the left column in
    // columns 0-1.
    row = 0;
    auto* units = new QHBoxLayout;
    for (const char* name : {"sizeInKB", "sizeInMB", "sizeAuto"}) units->addWidget(boxes_[name]);
    units->addStretch(1);
    grid->addLayout(units, row++, 2, 1, 2);
    for (const char* name : {"htmlLinks", "relativePaths", "nameWidthEnabled"})
        grid->addWidget(boxes_[name], row++, 2, 1, 2);
    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(new QLabel(QStringLiteral("桁数"), this));
    widthRow->addWidget(makeField("nameWidth", 48));
    widthRow->addWidget(boxes_["padWithTabs"]);
    widthRow->addWidget(boxes_["tabWidth8"]);
    widthRow->addStretch(1);
    grid->addLayout(widthRow, row++, 2, 1, 2);
    grid->addWidget(boxes_["lineWidthEnabled"], row++, 2, 1, 2);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("桁数"), this));
    lineRow->addWidget(makeField("lineWidth", 48));
    lineRow->addStretch(1);
    grid->addLayout(lineRow, row++, 2, 1, 2);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral("htmlバック#"), this));
    colourRow->addWidget(makeField("htmlBackColor", 72));
    colourRow->addStretch(1);
    grid->addLayout(colourRow, row++, 2, 1, 2);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("出力種類"), this));
    outputKind_ = new QComboBox(this);
    outputKind_->setObjectName(QStringLiteral("outputKindIndex"));
    outputKind_->setToolTip(text(basicPageTooltip("outputKindIndex")));
    outputKind_->addItem(QStringLiteral("通常"), 0);
    outputKind_->addItem(QStringLiteral("フォルダ名のみ"), 1);
    outputKind_->addItem(QStringLiteral("フォルダ名\\ファイル名"), 2);
    kindRow->addWidget(outputKind_);
    kindRow->addStretch(1);
    grid->addLayout(kindRow, row++, 2, 1, 2);

    // textChanged also fires on showRecord's setText calls, and showing_ keeps those from writing
    // back into the record.
    connect(fields_["nameWidth"], &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!showing_) record_.nameWidth = readLeadingDecimal(t);
    });
    connect(fields_["lineWidth"], &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!showing_) record_.lineWidth = readLeadingDecimal(t);
    });
    connect(fields_["htmlBackColor"], &QLineEdit::textChanged, this, &BasicPage::onHexColourEdited);
    return group;
}

QWidget* BasicPage::buildSortGroup() {
    auto* group = new QGroupBox(QStringLiteral("フォルダドロップ時のソート設定"), this);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(2);
    auto* sortBox = new QGroupBox(QStringLiteral("ソート"), group);
    auto* sortRow = new QHBoxLayout(sortBox);
    sortRow->setContentsMargins(4, 2, 4, 2);
    // Qt does not keep these buttons' check state. onSortClicked stores the key and showSortKey
    // re-checks every button from the record, so clicking the current button leaves it checked.
    for (const auto& s : kSortButtons) {
        auto* button = new QPushButton(text(s.label), sortBox);
        button->setObjectName(QString::fromLatin1(s.name));
        button->setCheckable(true);
        button->setToolTip(text(basicPageTooltip(s.name)));
        sortButtons_[s.key] = button;
        sortRow->addWidget(button);
        const int key = s.key;
        connect(button, &QPushButton::clicked, this, [this, key] { onSortClicked(key); });
    }
    sortRow->addWidget(boxes_["sortDescending"]);
    grid->addWidget(sortBox, 0, 0, 1, 4);

    grid->addWidget(boxes_["ignoreFolderHierarchy"], 1, 0);
    // This box has no table row and no record field, and it is not connected to onBoxClicked.
    // options() reads it for a run.
    auto* dropped = new QCheckBox(QStringLiteral("ファイルドロップも含む"), this);
    dropped->setObjectName(QStringLiteral("sortIncludesDroppedFiles"));
    dropped->setToolTip(text(basicPageTooltip("sortIncludesDroppedFiles")));
    boxes_["sortIncludesDroppedFiles"] = dropped;
    grid->addWidget(dropped, 1, 1);
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(new QLabel(QStringLiteral("検索階層"), this));
    depthRow->addWidget(makeField("searchDepth", 40));
    depthRow->addSpacing(8);
    depthRow->addWidget(new QLabel(QStringLiteral("ﾜｲﾙﾄﾞｶｰﾄﾞ"), this));
    depthRow->addWidget(makeField("wildcard", 110));
    depthRow->addStretch(1);
    grid->addLayout(depthRow, 2, 0, 1, 4);
    grid->addWidget(buildDateRange(), 3, 0, 1, 4);
    connect(fields_["searchDepth"], &QLineEdit::textChanged, this, [this](const QString& t) {
        if (showing_) return;
        const int32_t depth = readLeadingDecimal(t);
        // Zero is stored as -1, so "0" gives -1 and "12" gives 12. showRecord likewise shows a
        // stored 0 as -1.
        record_.searchDepth = depth == 0 ? -1 : depth;
    });
    return group;
}

QWidget* BasicPage::buildDateRange() {
    auto* range = new QWidget(this);
    auto* grid = new QGridLayout(range);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("出力日付範囲"), range), 0, 0);
    grid->addWidget(boxes_["dateRangeEnabled"], 1, 0);
    auto makeDate = [&](const char* name) {
        auto* edit = new QDateEdit(range);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        edit->setCalendarPopup(true);
        edit->setToolTip(text(basicPageTooltip(name)));
        return edit;
    };
    auto makeTime = [&](const char* name) {
        auto* edit = new QTimeEdit(range);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        edit->setToolTip(text(basicPageTooltip(name)));
        return edit;
    };
    auto makeNow = [&](const char* name) {
        auto* button = new QPushButton(QStringLiteral("現在時間"), range);
        button->setObjectName(QString::fromLatin1(name));
        button->setToolTip(text(basicPageTooltip(name)));
        return button;
    };
    startDate_ = makeDate("rangeStartDate");
    startTime_ = makeTime("rangeStartTime");
    startNow_ = makeNow("rangeStartNow");
    endDate_ = makeDate("rangeEndDate");
    endTime_ = makeTime("rangeEndTime");
    endNow_ = makeNow("rangeEndNow");
    grid->addWidget(startDate_, 0, 2);
    grid->addWidget(startTime_, 0, 3);
    grid->addWidget(startNow_, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("～"), range), 1, 1);
    grid->addWidget(endDate_, 1, 2);
    grid->addWidget(endTime_, 1, 3);
    grid->addWidget(endNow_, 1, 4);
    grid->setColumnStretch(5, 1);
    connect(startNow_, &QPushButton::clicked, this, [this] { setRangeNow(false); });
    connect(endNow_, &QPushButton::clicked, this, [this] { setRangeNow(true); });
    return range;
}

// These lookups return null for an unknown name instead of inserting one, unlike the operator[]
// uses elsewhere in this file.
QCheckBox* BasicPage::box(const std::string& name) const {
    const auto it = boxes_.find(name);
    return it == boxes_.end() ? nullptr : it->second;
}

QPushButton* BasicPage::sortButton(int sortKey) const {
    const auto it = sortButtons_.find(sortKey);
    return it == sortButtons_.end() ? nullptr : it->second;
}

QLineEdit* BasicPage::field(const std::string& name) const {
    const auto it = fields_.find(name);
    return it == fields_.end() ? nullptr : it->second;
}

void BasicPage::showRecord(bool atStartUp) {
    showing_ = true;
    SettingsBlock& r = record_;
    // A zero name width is replaced by 60 in the record itself, not only on screen.
    if (r.nameWidth == 0) r.nameWidth = 60;
    for (const auto& b : basicPageBoxes()) boxes_[b.name]->setChecked(r.*(b.field) != 0);
    fields_["nameWidth"]->setText(QString::number(r.nameWidth));
    // The wildcard is reset only at start-up; later calls keep whatever was typed.
    if (atStartUp) fields_["wildcard"]->setText(QStringLiteral("*.*"));
    // This is stored before setText so that a later unreadable colour edit can revert to it.
    lastGoodColourText_ = hexColourText(r.htmlBackColor);
    fields_["htmlBackColor"]->setText(lastGoodColourText_);
    r.reserved1644 = 0;
    // The date edit takes the date part of rangeStartDate and the time edit the time part of
    // rangeStartTime. collect and setRangeNow write the same combined seconds to both fields.
    startDate_->setDate(localTimeOf(r.rangeStartDate).date());
    startTime_->setTime(localTimeOf(r.rangeStartTime).time());
    endDate_->setDate(localTimeOf(r.rangeEndDate).date());
    endTime_->setTime(localTimeOf(r.rangeEndTime).time());
    fields_["searchDepth"]->setText(QString::number(r.searchDepth == 0 ? -1 : r.searchDepth));
    showSortKey();
    fields_["lineWidth"]->setText(QString::number(r.lineWidth));
    // A damaged record may hold any number here; the page then shows the first kind.
    const bool knownKind = r.outputKindIndex >= 0 && r.outputKindIndex < outputKind_->count();
    outputKind_->setCurrentIndex(knownKind ? r.outputKindIndex : 0);
    applyEnableRules();
    // showing_ is cleared last, so the person's later edits reach the record again.
    showing_ = false;
}

void BasicPage::collect() {
    SettingsBlock& r = record_;
    for (const auto& b : basicPageBoxes())
        if (b.write == WriteTime::Collect) r.*(b.field) = boxes_[b.name]->isChecked() ? 1 : 0;
    // currentIndex is -1 only when the list has no current item, and 0 is stored then.
    r.outputKindIndex = outputKind_->currentIndex() < 0 ? 0 : outputKind_->currentIndex();
    r.rangeStartDate = QDateTime(startDate_->date(), startTime_->time()).toSecsSinceEpoch();
    r.rangeStartTime = r.rangeStartDate;
    r.rangeEndDate = QDateTime(endDate_->date(), endTime_->time()).toSecsSinceEpoch();
    r.rangeEndTime = r.rangeEndDate;
}

BasicPageOptions BasicPage::options() const {
    BasicPageOptions o;
    // at() is used so this const method never inserts; both entries are made in the constructor.
    o.wildcard = fields_.at("wildcard")->text().toStdU16String();
    o.sortIncludesDroppedFiles = boxes_.at("sortIncludesDroppedFiles")->isChecked();
    return o;
}

void BasicPage::onBoxClicked(const std::string& name) {
    // This box has no table entry, and boxInfo would abort on it.
    if (name == "sortIncludesDroppedFiles") return;
    const BasicPageBox& info = boxInfo(name);
    for (auto unit : kSizeUnits)
        if (info.field == unit) return onSizeUnitClicked(unit);
    // Collect boxes keep only their on-screen state until collect runs.
    if (info.write == WriteTime::Collect) return;
    int32_t& value = record_.*(info.field);
    // The record decides the tick: the value is flipped and the box is set from it. Dependent
    // enables are then refreshed, so clearing padWithTabs disables tabWidth8.
    value = value != 0 ? 0 : 1;
    boxes_[name]->setChecked(value != 0);
    applyEnableRules();
}

// The three size units exclude each other; clicking the ticked one leaves none ticked.
void BasicPage::onSizeUnitClicked(int32_t SettingsBlock::*field) {
    // For example, with KB ticked, clicking MB sets KB 0, MB 1 and auto 0; clicking MB again sets
    // MB 0 and leaves none ticked.
    if (record_.*field != 0) {
        record_.*field = 0;
    } else {
        for (auto unit : kSizeUnits) record_.*unit = unit == field ? 1 : 0;
    }
    // All three boxes are reset from the record, because Qt toggled only the clicked one.
    boxes_["sizeInKB"]->setChecked(record_.sizeInKB != 0);
    boxes_["sizeInMB"]->setChecked(record_.sizeInMB != 0);
    boxes_["sizeAuto"]->setChecked(record_.sizeAuto != 0);
}

void BasicPage::onSortClicked(int sortKey) {
    record_.sortKey = sortKey;
    showSortKey();
}

void BasicPage::showSortKey() {
    // When sortKey matches no button key, every button ends up unchecked.
    for (auto& [key, button] : sortButtons_) button->setChecked(key == record_.sortKey);
}

void BasicPage::applyEnableRules() {
    const bool widths = record_.nameWidthEnabled != 0;
    fields_["nameWidth"]->setEnabled(widths);
    boxes_["padWithTabs"]->setEnabled(widths);
    // tabWidth8 needs both the width option and tab padding. sortIncludesDroppedFiles follows
    // ignoreFolderHierarchy.
    boxes_["tabWidth8"]->setEnabled(widths && record_.padWithTabs != 0);
    boxes_["sortIncludesDroppedFiles"]->setEnabled(record_.ignoreFolderHierarchy != 0);
}

void BasicPage::onHexColourEdited(const QString& typed) {
    if (showing_) return;
    // The record and lastGoodColourText_ change only when readHexColour accepts the text.
    if (const auto colour = readHexColour(typed)) {
        record_.htmlBackColor = *colour;
        lastGoodColourText_ = typed;
        return;
    }
    MessageBoxes::show(this, QStringLiteral("16進コード0～9、a～f以外は使えません。"),
                       QStringLiteral("16進数チェック"), MessageIcon::Warning);
    // The field goes back to what it held before the character that cannot be read.
    showing_ = true;
    // With showing_ raised, the textChanged from this setText returns at once instead of checking
    // the old text and warning again.
    fields_["htmlBackColor"]->setText(lastGoodColourText_);
    showing_ = false;
}

void BasicPage::setRangeNow(bool end) {
    // now_ defaults to the current local time, and setClock can replace it so that tests get fixed
    // times.
    const QDateTime now = now_();
    (end ? endDate_ : startDate_)->setDate(now.date());
    (end ? endTime_ : startTime_)->setTime(now.time());
    // Both the date and time fields get the same seconds, the form collect writes, and the record
    // is written at once.
    const int64_t seconds = now.toSecsSinceEpoch();
    if (end)
        record_.rangeEndDate = record_.rangeEndTime = seconds;
    else
        record_.rangeStartDate = record_.rangeStartTime = seconds;
}

}  // namespace kartevo
