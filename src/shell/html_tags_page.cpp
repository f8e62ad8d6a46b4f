/*
 * Shows five HTML tag parts of the settings record, header, body, link, folder cell and file cell,
 * each as an enable box and a text field, grouped by purpose in a two-by-two grid. The boxes and
 * fields sit in arrays indexed by Part, so the constructor, showRecord() and collect() go over the
 * parts by number in the order of kPartInfo. showRecord() runs at construction and copies the
 * record into the controls; collect() writes flags and texts back, the texts with CR LF line ends.
 * Drops and page keys are kept from the page's controls.
 */
#include "shell/html_tags_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextOption>
#include <QVBoxLayout>

#include "shell/page_keys.h"
#include "shell/page_texts.h"

namespace kartevo {

namespace {

// Object names are derived from name: the field gets it as is, the box gets it with "Enabled"
// appended.
struct PartInfo {
    const char* name;
    const char16_t* label;
    const char16_t* boxTip;
    const char16_t* textTip;
};

// The box labels and tooltips of the five parts, in the order of HtmlTagsPage::Part.
constexpr PartInfo kPartInfo[] = {
    {"htmlHeader", u"有効", u"ヘッダ部分の設定を有効にします。",
     u"ヘッダ部分のテキストを設定をします。"},
    {"htmlBody", u"有効", u"ボディ部分の設定を有効にします。",
     u"ボディ部分のテキストを設定をします。"},
    {"htmlLink", u"有効", u"リンク部分の設定を有効にします。",
     u"リンク部分のテキストを設定をします。"},
    {"htmlFolderTd", u"フォルダタグ <td colspanに続く文字　>",
     u"フォルダ表示部分の設定を有効にします。", u"フォルダ表示部分のテキストを設定をします。"},
    {"htmlFileTd", u"ファイルタグ <td ここへ入る文字 >", nullptr, nullptr},
};

// A null table entry, as the file cell's tooltips, gives an empty text, so no tooltip is set.
QString fromTable(const char16_t* t) {
    return t ? QString::fromUtf16(t) : QString();
}

}  // namespace

HtmlTagsPage::HtmlTagsPage(SettingsBlock& record, QWidget* parent)
    : QWidget(parent), record_(record) {
    // kPartInfo must hold kParts entries in Part order, or the labels and tooltips land on the
    // wrong part.
    for (int p = 0; p < kParts; ++p) {
        const PartInfo& info = kPartInfo[p];
        boxes_[p] = new QCheckBox(fromTable(info.label), this);
        boxes_[p]->setObjectName(QString::fromLatin1(info.name) + QStringLiteral("Enabled"));
        boxes_[p]->setToolTip(fromTable(info.boxTip));
        auto* edit = new QPlainTextEdit(this);
        edit->setObjectName(QString::fromLatin1(info.name));
        edit->setToolTip(fromTable(info.textTip));
        // Tags have long runs without blanks: wrap at any character, not at words.
        edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        edit->setWordWrapMode(QTextOption::WrapAnywhere);
        edit->setTabChangesFocus(true);
        // Three lines high plus 10 pixels for the frame; the header below is given four.
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 10);
        texts_[p] = edit;
    }
    texts_[Header]->setFixedHeight(texts_[Header]->fontMetrics().lineSpacing() * 4 + 10);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 0, 4, 4);
    grid->addWidget(buildGroup(QStringLiteral("ヘッダ関連タグ設定"), {Header}), 0, 0);
    grid->addWidget(buildGroup(QStringLiteral("body関連タグ設定"), {Body}), 0, 1);
    grid->addWidget(
        buildGroup(QStringLiteral("リンク関連タグ設定"), {Link},
                   QStringLiteral("%1:リンク先URL %2:ファイル名 %4,%5:拡張子抜き%6:番号\n"
                                  "%3:htmlのtitle句(htmlで無い場合はファイル名)")),
        1, 0);
    grid->addWidget(buildGroup(QStringLiteral("テーブルタグ設定"), {FolderCell, FileCell}), 1, 1);
    grid->setRowStretch(2, 1);

    // Runs after the layout so it reaches every box, field and label made so far.
    for (auto* w : findChildren<QWidget*>()) {
        w->setToolTipDuration(10000);
        // Text fields take dropped text by default; here a drop belongs to the main window.
        w->setAcceptDrops(false);
    }
    // A plain text edit takes drops through its viewport as well, so the viewport is switched off
    // separately.
    for (auto* edit : texts_) edit->viewport()->setAcceptDrops(false);
    setAcceptDrops(false);
    showRecord();
}

QWidget* HtmlTagsPage::buildGroup(const QString& title, std::initializer_list<Part> parts,
                                  const QString& help) {
    auto* group = new QGroupBox(title, this);
    auto* v = new QVBoxLayout(group);
    v->setSpacing(2);
    for (Part p : parts) {
        v->addWidget(boxes_[p]);
        v->addWidget(texts_[p]);
    }
    if (!help.isEmpty()) {
        auto* label = new QLabel(help, group);
        label->setWordWrap(true);
        v->addWidget(label);
    }
    v->addStretch(1);
    return group;
}

void HtmlTagsPage::showRecord() {
    // Flags in Part order, so flags[p] pairs with boxes_[p].
    const int32_t flags[kParts] = {record_.htmlHeaderEnabled, record_.htmlBodyEnabled,
                                   record_.htmlLinkEnabled, record_.htmlFolderTdEnabled,
                                   record_.htmlFileTdEnabled};
    // Any non-zero flag shows as checked; collect() writes back only 1 or 0.
    for (int p = 0; p < kParts; ++p) boxes_[p]->setChecked(flags[p] != 0);
    texts_[Header]->setPlainText(shownFieldText(record_.htmlHeader));
    texts_[Body]->setPlainText(shownFieldText(record_.htmlBody));
    texts_[Link]->setPlainText(shownFieldText(record_.htmlLink));
    texts_[FolderCell]->setPlainText(shownFieldText(record_.htmlFolderTd));
    texts_[FileCell]->setPlainText(shownFieldText(record_.htmlFileTd));
}

// Lines of the fields end with CR LF in the record (the seeded header has them), so showing a
// record and collecting it again gives the same bytes. The raw text keeps every character as
// typed (the plain text would turn no-break spaces into spaces).
void HtmlTagsPage::collect() {
    record_.htmlHeaderEnabled = boxes_[Header]->isChecked() ? 1 : 0;
    record_.htmlBodyEnabled = boxes_[Body]->isChecked() ? 1 : 0;
    record_.htmlLinkEnabled = boxes_[Link]->isChecked() ? 1 : 0;
    record_.htmlFolderTdEnabled = boxes_[FolderCell]->isChecked() ? 1 : 0;
    record_.htmlFileTdEnabled = boxes_[FileCell]->isChecked() ? 1 : 0;
    auto stored = [this](Part p) {
        // The raw text holds line ends as Unicode paragraph or line separators; both become CR LF.
        QString raw = texts_[p]->document()->toRawText();
        for (QChar separator : {QChar(QChar::ParagraphSeparator), QChar(QChar::LineSeparator)})
            raw.replace(separator, QStringLiteral("\r\n"));
        return raw;
    };
    storeFieldText(record_.htmlHeader, stored(Header));
    storeFieldText(record_.htmlBody, stored(Body));
    storeFieldText(record_.htmlLink, stored(Link));
    storeFieldText(record_.htmlFolderTd, stored(FolderCell));
    storeFieldText(record_.htmlFileTd, stored(FileCell));
}

// Keys that isPageKey accepts are not handed to QWidget's handler, which would ignore them; the
// event stays accepted, so the parent never sees it.
void HtmlTagsPage::keyPressEvent(QKeyEvent* event) {
    if (isPageKey(event->key())) return;
    QWidget::keyPressEvent(event);
}

}  // namespace kartevo
