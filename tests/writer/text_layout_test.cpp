/*
 * Checks the plain-text layout helpers. ComposeColumns pads each value to its column by display
 * width, EntabLine turns spaces into tabs at tab stops, and WrapText cuts text into pieces of a
 * given width. Most cases are table rows of an input and the expected output.
 */
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "support/test_support.h"
#include "writer/text_layout.h"

namespace kartevo {
namespace {

// The name column is 16 wide. The size column has a one-space lead, is 15 wide, right-aligned, and
// ends in "Byte": 16 + 1 + 15 + 4 = 36. Full-width characters count as two columns, so "報告書.doc",
// 7 characters and 10 columns, gets 6 padding spaces.
TEST(ComposeColumns, PadsByDisplayWidthSoFullWidthNamesLineUp) {
    const ColumnPattern name{u"", 16, true, u""};
    const ColumnPattern size{u" ", 15, false, u"Byte"};
    const ColumnPattern date{u"    ", 0, true, u""};
    std::u16string half, full, empty;
    ComposeColumns(half, {{&name, u"abcdefghij"}, {&size, u"1,234"}});
    ComposeColumns(full, {{&name, u"報告書.doc"}, {&size, u"1,234"}});
    EXPECT_EQ(half.size(), 36u);
    EXPECT_EQ(displayWidth(full), 36);
    EXPECT_EQ(half.substr(16), full.substr(7 + 6));  // 7 characters fill 10 columns
    // An empty value adds nothing, not even its padding; a date column is not padded.
    ComposeColumns(empty, {{&name, u"a"}, {&size, u""}, {&date, u"2024.05.01(Wed) 12:00:00"}});
    EXPECT_EQ(test::toUtf8(empty), "a                   2024.05.01(Wed) 12:00:00");
}

// A value wider than its column is not cut. "longname" takes 8 columns of a 4-wide column, and the
// size column then starts right after it with its lead space and its full 15 width.
TEST(ComposeColumns, WideValuePushesTheNextColumn) {
    const ColumnPattern name{u"", 4, true, u""};
    const ColumnPattern size{u" ", 15, false, u"Byte"};
    std::u16string line;
    ComposeColumns(line, {{&name, u"longname"}, {&size, u"1"}});
    EXPECT_EQ(test::toUtf8(line), "longname               1Byte");
}

// One row: a line, a tab width and the expected result.
struct EntabCase {
    std::u16string line;
    int tab;
    std::u16string expected;
};

class EntabLineTable : public ::testing::TestWithParam<EntabCase> {};

TEST_P(EntabLineTable, TurnsSpacesOnTabStopsIntoTabs) {
    EXPECT_EQ(EntabLine(GetParam().line, GetParam().tab), GetParam().expected);
}

// A run that reaches a tab stop is replaced by tabs up to the last stop it reaches, and the rest
// stays spaces. At width 4, "ab    cd" becomes a tab to column 4 and two spaces. The two spaces in
// "ab  c" stay spaces.
INSTANTIATE_TEST_SUITE_P(Lines, EntabLineTable,
                         ::testing::Values(EntabCase{u"abc     12Byte", 4, u"abc\t\t12Byte"},
                                           EntabCase{u"ab    cd", 4, u"ab\t  cd"},
                                           EntabCase{u"abcdefgh        x", 8, u"abcdefgh\tx"},
                                           EntabCase{u"no spaces", 4, u"no spaces"},
                                           EntabCase{u"ab  c", 4, u"ab  c"},
                                           EntabCase{u"abcd e", 4, u"abcd e"}));

struct WrapCase {
    std::u16string text;
    int width;
    std::vector<std::u16string> lines;
};

class WrapTextTable : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTextTable, CutsAtTheWidth) {
    EXPECT_EQ(WrapText(GetParam().text, GetParam().width), GetParam().lines);
}

// Width counts display columns, so a full-width character and a surrogate pair each take two. A
// piece that ends short of the width is padded with a space. Text that exactly fills its last
// piece adds an empty piece. 100 characters at width 4 give only ten pieces, so the result stops
// at ten.
INSTANTIATE_TEST_SUITE_P(
    Texts, WrapTextTable,
    ::testing::Values(WrapCase{u"short", 8, {u"short"}},
                      WrapCase{u"abcdefghij", 4, {u"abcd", u"efgh", u"ij"}},
                      WrapCase{u"abcdefgh", 4, {u"abcd", u"efgh", u""}},
                      WrapCase{u"ab報告書", 5, {u"ab報 ", u"告書"}},  // 報 would cross the edge
                      WrapCase{u"abcdef", 1, {u"abcd", u"ef"}},       // widths below 4 count as 4
                      // A surrogate pair is never cut: it moves whole to the next piece.
                      WrapCase{u"abc\U0001F600def", 4, {u"abc ", u"\U0001F600de", u"f"}},
                      WrapCase{u"ab\U0001F600def", 4, {u"ab\U0001F600", u"def"}},
                      WrapCase{std::u16string(100, u'x'), 4,
                               std::vector<std::u16string>(10, u"xxxx")}));

}  // namespace
}  // namespace kartevo
