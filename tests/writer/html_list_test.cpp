/*
 * Checks the HTML list writer and its helpers. Each page is written through the harness from a
 * temporary work folder, decoded from CP932 and compared line by line. The tests cover the default
 * table, escaping and linking of names, user tag texts, name cutting, appending to an existing
 * page and tree indentation. fillLinkTemplate and urlEncodePath are also tested on their own.
 */
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "support/harness.h"
#include "writer/html_list.h"
#include "writer/html_text.h"

namespace kartevo {
namespace {

using Lines = std::vector<std::string>;

class HtmlListTest : public ::testing::Test {
  protected:
    // Same start as the CSV tests: work/a.txt with 1234 bytes and a fixed time. The list goes to
    // out/list.html.
    void SetUp() override {
        t.file("work/a.txt", std::string(1234, 'a'), test::localTime(2016, 7, 3, 9, 41, 27));
        work = t / "work";
        out = t.folder("out") + "/list.html";
    }

    // The page is read as raw bytes and decoded from CP932 before splitting, so the Japanese
    // labels compare as UTF-8.
    Lines writeAndRead() {
        h.collect({work});
        EXPECT_EQ(h.write(out), WriteResult::Written);
        return test::splitLines(test::decodeCp932(test::readFile(out)));
    }

    test::TempFolder t;
    test::Harness h;
    std::string work, out;
};

// By default the page has a black body and one table. The target-folder label spans the two
// default columns, then come the name and right-aligned size cells and a total row. Date and MD5
// columns appear only when enabled.
TEST_F(HtmlListTest, Example) {
    EXPECT_EQ(
        writeAndRead(),
        (Lines{
            "<html>",
            "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
            "<title>Kartevo出力結果</title></head>",
            "<body bgcolor=\"#000000\">",
            "<table border=\"1\" bgcolor=\"#FFFFFF\" bordercolordark=\"#808080\" "
            "bordercolorlight=\"#C0C0C0\">",
            "<tr>",
            "<td colspan=\"2\" bgcolor=#00FF00>ターゲットフォルダ：" + work + "</td>",
            "</tr>",
            "<tr>",
            "<td>ファイル名</td><td align=right>サイズByte</td>",
            "</tr>",
            "<tr>",
            "<td>a.txt</td><td align=right>1,234Byte</td>",
            "</tr>",
            "<tr>",
            "<td>総ファイル数 1 個</td><td align=right>1,234Byte</td>",
            "</tr>",
            "</table></body></html>",
        }));
    // The page itself is CP932 with CR LF line ends.
    EXPECT_NE(test::readFile(out).find("\x83\x5e\x81\x5b\x83\x51\x83\x62\x83\x67"),
              std::string::npos);
}

// Names are HTML-escaped: <, >, & and double quotes become entities, so the tag-like file name
// never yields a raw "<img". A character CP932 cannot hold, here the Hangul syllable, is written
// as a hexadecimal character reference. That check runs on the raw bytes.
TEST_F(HtmlListTest, FileSystemValuesAreEscapedAndOtherScriptsReferenced) {
    t.file("work/<img src=x onerror=alert(1)>.txt", "1");
    t.file("work/한.txt", "1");
    t.file("work/a&b \"q\".txt", "1");
    t.file("work/line\nfeed.txt", "1");
    writeAndRead();
    const std::string all = test::decodeCp932(test::readFile(out));
    EXPECT_EQ(all.find("<img"), std::string::npos);
    EXPECT_NE(all.find("<td>&lt;img src=x onerror=alert(1)&gt;.txt</td>"), std::string::npos);
    EXPECT_NE(all.find("<td>a&amp;b &quot;q&quot;.txt</td>"), std::string::npos);
    EXPECT_NE(test::readFile(out).find("<td>&#xd55c;.txt</td>"), std::string::npos);
    // A control character in a name is shown by a stand-in, not written raw.
    EXPECT_NE(test::readFile(out).find("<td>line&#xfffd;feed.txt</td>"), std::string::npos);
}

// The href keeps the real name, with the line feed percent-encoded as %0A, while the shown text is
// the escaped form.
TEST_F(HtmlListTest, LinkOfANameWithAControlCharacterLeadsToTheFile) {
    t.file("work/line\nfeed.txt", "1");
    h.settings().htmlLinks = 1;
    writeAndRead();
    const std::string page = test::readFile(out);
    EXPECT_NE(page.find("/line%0Afeed.txt\">line&#xfffd;feed.txt</a>"), std::string::npos);
}

// The file attribute text goes into every heading and file cell, before align=right. The folder
// attribute text takes the place of the default green bgcolor on the label cell. Date and MD5
// raise the column count to 4, and the label's colspan follows it.
TEST_F(HtmlListTest, CellAttributesColumnsAndSpan) {
    h.settings().htmlFileTdEnabled = 1;
    setFieldText(h.settings().htmlFileTd, u"class=x");
    h.settings().htmlFolderTdEnabled = 1;
    setFieldText(h.settings().htmlFolderTd, u"class=f");
    h.settings().writeDate = 1;
    h.settings().computeMd5 = 1;
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines[5], "<td colspan=\"4\" class=f>ターゲットフォルダ：" + work + "</td>");
    EXPECT_EQ(
        lines[8],
        "<td class=x>ファイル名</td><td class=x align=right>サイズByte</td><td class=x>日付</td>"
        "<td class=x>MD5</td>");
    EXPECT_EQ(lines[11],
              "<td class=x>a.txt</td><td class=x align=right>1,234Byte</td>"
              "<td class=x>2016.07.03(Sun) 09:41:27</td><td "
              "class=x>876573313d5f445763258a7c5a4d85a7</td>");
}

// The body colour is written from htmlBackColor as six lower-case hex digits, so 0xff8800 becomes
// "#ff8800". backColorOverride replaces that text. When enabled, the user's body tag and head text
// replace those lines whole.
TEST_F(HtmlListTest, BodyTagColourAndUserTexts) {
    h.settings().htmlBackColor = 0xff8800;
    EXPECT_EQ(writeAndRead()[2], "<body bgcolor=\"#ff8800\">");
    h.backColorOverride = u"123abc";
    h.collect({work});
    ASSERT_EQ(h.write(out), WriteResult::Written);
    EXPECT_EQ(test::splitLines(test::decodeCp932(test::readFile(out)))[2],
              "<body bgcolor=\"#123abc\">");
    h.settings().htmlBodyEnabled = 1;
    setFieldText(h.settings().htmlBody, u"<body class=\"mine\">");
    h.settings().htmlHeaderEnabled = 1;
    setFieldText(h.settings().htmlHeader, u"<head><title>自分</title></head>");
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines[1], "<head><title>自分</title></head>");
    EXPECT_EQ(lines[2], "<body class=\"mine\">");
}

// With links on, each name links to its absolute path encoded by urlEncodePath. Space, '#', '%'
// and '?' become %20, %23, %25 and %3F, while the shown text stays unencoded. relativePaths
// shortens the href to the name alone.
TEST_F(HtmlListTest, LinksOpenTheFilesTheyName) {
    t.file("work/a b#c%d?.txt", "1");
    h.settings().htmlLinks = 1;
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines[11], "<td><a href=\"" + work +
                             "/a%20b%23c%25d%3F.txt\">a b#c%d?.txt</a></td>"
                             "<td align=right>1Byte</td>");
    h.settings().relativePaths = 1;
    EXPECT_EQ(writeAndRead()[14],
              "<td><a href=\"a.txt\">a.txt</a></td><td align=right>1,234Byte</td>");
}

TEST_F(HtmlListTest, FixedNameWidthCutsTheNameNotTheAnchor) {
    t.file("work/" + std::string(40, 'n') + ".txt", "1");
    h.settings().htmlLinks = 1;
    h.settings().nameWidthEnabled = 1;
    h.settings().relativePaths = 1;
    const Lines lines = writeAndRead();
    // The name column is 16 wide, raised to the longest name + 2 by the walk: 46 here.
    EXPECT_EQ(lines[14], "<td><a href=\"" + std::string(40, 'n') + ".txt\">" +
                             std::string(40, 'n') + ".txt</a></td><td align=right>1Byte</td>");
    // A column narrower than the name (not reached through a walk) cuts the shown name.
    h.collect({work});
    // Set after collect, whose walk sets the width. The shown name is cut to three characters,
    // "a.t", while the href still holds the whole "a.txt".
    h.job.nameColumnWidth = 3;
    const ListDestination destination = ListDestination::file(out);
    WriterContext context{h.job, h.settings(), h.page, h.fs, h.volumes, h.ui, destination};
    ListOutput output(h.fs, false);
    ASSERT_EQ(WriteHtmlList(context, output, out), WriteResult::Written);
    EXPECT_EQ(test::splitLines(test::decodeCp932(test::readFile(out)))[11],
              "<td><a href=\"a.txt\">a.t</a></td><td align=right>1,234Byte</td>");
}

// A template with numbered placeholders, and the values to put into it. Every case passes 7 as the
// last argument.
struct LinkCase {
    std::u16string pattern;
    std::u16string linkPath, name, title;
    std::u16string expected;
};

class LinkTemplate : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTemplate, FillsThePlaceholdersOnce) {
    const LinkCase& c = GetParam();
    EXPECT_EQ(fillLinkTemplate(c.pattern, c.linkPath, c.name, c.title, 7), c.expected);
}

// %1 is the URL-encoded path, %2 the escaped name and %3 the title, or the name when the title is
// empty. %4 and %5 are the path and name without their extension, left empty for "noext", and %6
// is the number passed. Filled values are not scanned again, so a "%3" in a name stays literal. In
// a path, '%' is encoded as %25. %7, "%%" and a lone '%' at the end are left as written.
INSTANTIATE_TEST_SUITE_P(
    Templates, LinkTemplate,
    ::testing::Values(LinkCase{u"<a href=\"%1\">%2</a>", u"/w/a.txt", u"a.txt", u"",
                               u"<a href=\"/w/a.txt\">a.txt</a>"},
                      LinkCase{u"%4|%5|%6|%3", u"/w/a.txt", u"a.txt", u"", u"/w/a|a|7|a.txt"},
                      LinkCase{u"%3 %4 %5", u"/w/noext", u"noext", u"the title", u"the title  "},
                      // Values that hold placeholders or markup are not read again.
                      LinkCase{u"%2/%3", u"/w/%3.txt", u"%3<b>.txt", u"",
                               u"%3&lt;b&gt;.txt/%3&lt;b&gt;.txt"},
                      LinkCase{u"[%1]", u"/w/%2 x.txt", u"%2 x.txt", u"", u"[/w/%252%20x.txt]"},
                      LinkCase{u"100%% %7 %", u"/w/a", u"a", u"", u"100%% %7 %"}));

// The new table goes in before the old page's closing. The page keeps one "<html>", and the first
// page's 17 lines grow by 13. The new table's opening tag joins the old "</table>" line.
TEST_F(HtmlListTest, AppendContinuesThePageAtItsBodyEnd) {
    writeAndRead();
    h.settings().appendToFile = 1;
    const Lines lines = writeAndRead();
    // The second table follows the first on the line of its "</table>".
    EXPECT_EQ(lines[15], "</tr>");
    EXPECT_EQ(lines[16],
              "</table><table border=\"1\" bgcolor=\"#FFFFFF\" bordercolordark=\"#808080\" "
              "bordercolorlight=\"#C0C0C0\">");
    EXPECT_EQ(lines.size(), 17u + 13u);
    EXPECT_EQ(lines.back(), "</table></body></html>");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<html>"), 1);
}

// With no body end in the page, the new table is added after the existing text. Here it lands on
// the same line, after the 2000 spaces, and the closing tags are written as well.
TEST_F(HtmlListTest, AppendToAPageWithoutBodyEndAddsAtItsEnd) {
    test::writeFile(out, "<p>notes</p>\r\n" + std::string(2000, ' '));
    h.settings().appendToFile = 1;
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines[0], "<p>notes</p>");
    EXPECT_EQ(lines[1].substr(2000),
              "<table border=\"1\" bgcolor=\"#FFFFFF\" bordercolordark=\"#808080\" "
              "bordercolorlight=\"#C0C0C0\">");
    EXPECT_EQ(lines.back(), "</table></body></html>");
}

// mergeWithPrevious continues the existing page as appendToFile does. The file grows, still starts
// with "<html>" and ends with the closing line.
TEST_F(HtmlListTest, MergeWithoutAppendAlsoContinuesThePage) {
    writeAndRead();
    const size_t before = test::readFile(out).size();
    h.settings().mergeWithPrevious = 1;
    const Lines lines = writeAndRead();
    EXPECT_GT(test::readFile(out).size(), before);
    EXPECT_EQ(lines[0], "<html>");
    EXPECT_EQ(lines.back(), "</table></body></html>");
}

// Folder label and count rows get two full-width spaces per level below the target, and file rows
// get one more. Depth 0 gives 0 and 1; d2/d3, at depth 2, gives 4 and 5.
TEST_F(HtmlListTest, TreeIndentationByFullWidthSpaces) {
    t.file("work/d2/d3/deep.txt", "1");
    h.settings().treeIndent = 1;
    h.settings().hideFileNameHeader = 1;
    h.settings().perFolderTotals = 1;
    h.settings().hideTotalCount = 1;
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines[5], "<td colspan=\"2\" bgcolor=#00FF00>ターゲットフォルダ：" + work + "</td>");
    EXPECT_EQ(lines[8], "<td>　a.txt</td><td align=right>1,234Byte</td>");
    EXPECT_EQ(lines[11], "<td>ファイル数 1 個</td><td align=right>1,234Byte</td>");
    EXPECT_EQ(lines[20], "<td colspan=\"2\" bgcolor=#00FF00>　　　　ターゲットフォルダ：" + work +
                             "/d2/d3</td>");
    EXPECT_EQ(lines[23], "<td>　　　　　deep.txt</td><td align=right>1Byte</td>");
    EXPECT_EQ(lines[26], "<td>　　　　ファイル数1 個</td><td align=right>1Byte</td>");
}

// '/', letters, digits and "-_.~" stay as they are. Any other character becomes percent-encoded
// UTF-8 with upper-case hex, and a space becomes %20.
TEST(UrlEncodePath, KeepsSlashesAndUnreservedCharacters) {
    EXPECT_EQ(urlEncodePath(u"/a/b-c_d.e~f"), u"/a/b-c_d.e~f");
    EXPECT_EQ(urlEncodePath(u"報 &"), u"%E5%A0%B1%20%26");
}

}  // namespace
}  // namespace kartevo
