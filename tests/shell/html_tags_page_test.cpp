// The HTML tags page: flags and texts copied one to one, texts cut to their fields, line
// ends kept as the record holds them, and the wrap at any character.
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <cstring>

#include "shell/html_tags_page.h"

using namespace kartevo;
using Part = HtmlTagsPage::Part;

Q_DECLARE_METATYPE(HtmlTagsPage::Part)

namespace {

std::u16string stored(const SettingsBlock& r, Part part) {
    switch (part) {
        case Part::Header:
            return std::u16string(fieldText(r.htmlHeader));
        case Part::Body:
            return std::u16string(fieldText(r.htmlBody));
        case Part::Link:
            return std::u16string(fieldText(r.htmlLink));
        case Part::FolderCell:
            return std::u16string(fieldText(r.htmlFolderTd));
        default:
            return std::u16string(fieldText(r.htmlFileTd));
    }
}

int32_t flag(const SettingsBlock& r, Part part) {
    const int32_t flags[] = {r.htmlHeaderEnabled, r.htmlBodyEnabled, r.htmlLinkEnabled,
                             r.htmlFolderTdEnabled, r.htmlFileTdEnabled};
    return flags[part];
}

}  // namespace

class HtmlTagsPageTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<SettingsBlock> record_;
    std::unique_ptr<HtmlTagsPage> page_;

    static void addParts() {
        QTest::addColumn<Part>("part");
        QTest::addColumn<int>("room");
        QTest::newRow("header") << Part::Header << 4999;
        QTest::newRow("body") << Part::Body << 999;
        QTest::newRow("link") << Part::Link << 999;
        QTest::newRow("folder cell") << Part::FolderCell << 999;
        QTest::newRow("file cell") << Part::FileCell << 999;
    }

  private slots:
    void init() {
        record_ = std::make_unique<SettingsBlock>();
        restoreDefaults(*record_, 1700000000);
        page_ = std::make_unique<HtmlTagsPage>(*record_);
        page_->resize(600, 400);
        page_->show();
    }

    // The seeded texts (the header's lines end with CR LF) come back byte for byte.
    void showThenCollectChangesNothing() {
        const SettingsBlock before = *record_;
        page_->showRecord();
        page_->collect();
        QVERIFY(std::memcmp(&before, record_.get(), sizeof(SettingsBlock)) == 0);
        QCOMPARE(page_->text(Part::Header)->blockCount(), 4);
    }

    void flagAndTextCopiedOneToOne_data() { addParts(); }
    void flagAndTextCopiedOneToOne() {
        QFETCH(Part, part);
        QCOMPARE(page_->box(part)->isChecked(), false);
        page_->box(part)->click();
        QCOMPARE(flag(*record_, part), 0);  // only a collect writes the record
        page_->text(part)->setPlainText(QStringLiteral("<td class=\"a\">\nline two\u00a0end"));
        page_->collect();
        QCOMPARE(flag(*record_, part), 1);
        QVERIFY(stored(*record_, part) == u"<td class=\"a\">\r\nline two\u00a0end");
        // Shown again and collected again, the text keeps every character.
        page_->text(part)->clear();
        page_->showRecord();
        page_->collect();
        QVERIFY(stored(*record_, part) == u"<td class=\"a\">\r\nline two\u00a0end");
    }

    // Longer texts are cut to the field's room; a cut never leaves half a surrogate pair.
    void longTextsAreCut_data() { addParts(); }
    void longTextsAreCut() {
        QFETCH(Part, part);
        QFETCH(int, room);
        QPlainTextEdit* edit = page_->text(part);
        edit->setPlainText(QString(room + 500, QLatin1Char('x')));
        page_->collect();
        QCOMPARE(stored(*record_, part).size(), size_t(room));

        edit->setPlainText(QString(room, QLatin1Char('y')));
        page_->collect();
        QCOMPARE(stored(*record_, part), std::u16string(size_t(room), u'y'));

        // "𠀋" is two UTF-16 units; the pair would straddle the end of the field.
        edit->setPlainText(QString(room - 1, QLatin1Char('z')) + QStringLiteral("𠀋"));
        page_->collect();
        QCOMPARE(stored(*record_, part), std::u16string(size_t(room - 1), u'z'));
    }

    void fieldsWrapAtAnyCharacter() {
        for (int p = 0; p < HtmlTagsPage::kParts; ++p) {
            auto* edit = page_->text(static_cast<Part>(p));
            QCOMPARE(edit->wordWrapMode(), QTextOption::WrapAnywhere);
            QCOMPARE(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
            QVERIFY(!edit->acceptDrops());
            QVERIFY(!edit->viewport()->acceptDrops());
        }
        // One word longer than the field's width takes several lines.
        QPlainTextEdit* body = page_->text(Part::Body);
        body->setPlainText(QString(400, QLatin1Char('w')));
        QCoreApplication::processEvents();
        QTextBlock block = body->document()->firstBlock();
        QVERIFY(block.layout()->lineCount() > 1);
    }

    void tooltips() {
        for (Part p : {Part::Header, Part::Body, Part::Link, Part::FolderCell}) {
            QVERIFY(!page_->box(p)->toolTip().isEmpty());
            QVERIFY(!page_->text(p)->toolTip().isEmpty());
        }
        QCOMPARE(page_->box(Part::Header)->text(), QStringLiteral("有効"));
    }
};

QTEST_MAIN(HtmlTagsPageTest)
#include "html_tags_page_test.moc"
