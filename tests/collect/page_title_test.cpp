/*
 * Tests that pageTitle reads the text between title tags written in either case, lower-cases it,
 * and decodes it as UTF-8 or CP932, and that hasPageTitle accepts only lower-case .htm and .html
 * endings.
 */
#include <gtest/gtest.h>

#include "collect/page_title.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

struct TitleCase {
    std::string content;
    TitleEncoding encoding;
    std::u16string title;
};

class PageTitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(PageTitleTable, ReadsTheLowerCasedTitle) {
    test::TempFolder t;
    const std::string path = t.file("page.htm", GetParam().content);
    FileSystemPosix fs;
    EXPECT_EQ(pageTitle(fs, FileSystem::kCurrentFolder, path, GetParam().encoding),
              GetParam().title);
}

// A title is found only near the start of the file. With 9980 spaces, the 17-byte title element
// ends at byte 9997 and is read; with 9990 spaces, the 18-byte element runs to 10008 and gives an
// empty title.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTitleTable,
    ::testing::Values(
        TitleCase{"<html><TITLE>My Page</TITLE>", TitleEncoding::Utf8, u"my page"},
        TitleCase{"<title>報告書 A</title>", TitleEncoding::Utf8, u"報告書 a"},
        TitleCase{"no title</title>", TitleEncoding::Utf8, u""},
        TitleCase{"<title>never closed", TitleEncoding::Utf8, u""},
        TitleCase{"<title></title>", TitleEncoding::Utf8, u""},
        // "表" is 0x95 0x5C in CP932: its second byte is a backslash, and must stay part of it.
        TitleCase{"<title>\x95\x5C\x83\x5E</title>", TitleEncoding::CodePage932, u"表タ"},
        TitleCase{std::string(9990, ' ') + "<title>cut</title>", TitleEncoding::Utf8, u""},
        TitleCase{std::string(9980, ' ') + "<title>in</title>", TitleEncoding::Utf8, u"in"}));

TEST(pageTitle, OnlyForHtmEndingsWithCase) {
    EXPECT_TRUE(hasPageTitle(u"a.htm"));
    EXPECT_TRUE(hasPageTitle(u"a.html"));
    EXPECT_FALSE(hasPageTitle(u"a.HTML"));
    EXPECT_FALSE(hasPageTitle(u"a.htmx"));
}

}  // namespace
}  // namespace kartevo
