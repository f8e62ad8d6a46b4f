/*
 * Checks the text conversions the program relies on: UTF-8 to UTF-16 with U+FFFD for bad bytes,
 * UTF-16 back to UTF-8, display width as CP932 byte length, and the CP932 code page's encoding and
 * decoding. Each case pairs an input with its exact output, so a change in how many replacement
 * units appear shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/utf.h"

namespace kartevo {
namespace {

struct Utf8Case {
    const char* bytes;
    std::u16string expected;
};

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

// The cases fix the replacement count: a three-byte sequence cut after two bytes gives two U+FFFD,
// an overlong pair gives two, an encoded surrogate gives three.
TEST_P(Utf8Decoding, DecodesWithReplacementForInvalidBytes) {
    EXPECT_EQ(utf8ToUtf16(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Utf8Decoding,
    ::testing::Values(Utf8Case{"a.txt", u"a.txt"}, Utf8Case{"報告書.doc", u"報告書.doc"},
                      Utf8Case{"ｶﾞｲﾄﾞ", u"ｶﾞｲﾄﾞ"}, Utf8Case{"한국어", u"한국어"},
                      Utf8Case{"\xF0\x9F\x98\x80", u"\U0001F600"},
                      Utf8Case{"bad\xFFname", u"bad\uFFFDname"},
                      Utf8Case{"cut\xE3\x81", u"cut\uFFFD\uFFFD"},
                      Utf8Case{"\xC0\xAF", u"\uFFFD\uFFFD"},              // overlong "/"
                      Utf8Case{"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}));  // encoded surrogate

TEST(Utf16Encoding, RoundTripsAndReplacesLoneSurrogates) {
    EXPECT_EQ(utf16ToUtf8(u"ターゲット\U0001F600"), "ターゲット\xF0\x9F\x98\x80");
    // A lone high surrogate becomes the three UTF-8 bytes of U+FFFD.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

struct WidthCase {
    std::u16string text;
    int width;
};

class DisplayWidth : public ::testing::TestWithParam<WidthCase> {};

// Double-byte characters count two, ASCII and half-width kana one; for example 報告書.doc is 3 × 2 +
// 4 = 10.
TEST_P(DisplayWidth, IsTheCp932ByteLength) {
    EXPECT_EQ(displayWidth(GetParam().text), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DisplayWidth,
    ::testing::Values(WidthCase{u"a.txt", 5}, WidthCase{u"報告書.doc", 10},
                      WidthCase{u"ｶﾞｲﾄﾞ", 5},  // half-width kana: one byte each
                      WidthCase{u"한국", 2},   // not in CP932: one column each
                      WidthCase{u"総ファイル数 2 個", 17}, WidthCase{u" │ ", 4},
                      WidthCase{u"\u301C\u2212\u00A5", 5}));  // mapped leniently, as on Windows

TEST(CodePage932, EncodesAndDecodes) {
    const CodePage932& cp = CodePage932::instance();
    std::string bytes(8, '\0');
    char* end = bytes.data();
    // putBytes returns the position after the bytes it wrote, so chaining it and resizing to end
    // keeps only those bytes.
    for (char16_t c : std::u16string(u"表ｱa")) end = cp.putBytes(end, c);
    bytes.resize(static_cast<size_t>(end - bytes.data()));
    EXPECT_EQ(bytes,
              "\x95\x5C\xB1"
              "a");
    EXPECT_EQ(cp.decode(bytes), u"表ｱa");
    EXPECT_EQ(cp.byteLength(u'한'), 0);
    EXPECT_EQ(cp.decode("ok\x81"), u"ok\uFFFD");  // a lead byte cut off at the end
}

}  // namespace
}  // namespace kartevo
