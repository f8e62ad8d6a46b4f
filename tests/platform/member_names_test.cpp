#include <gtest/gtest.h>

#include "platform/member_names.h"

namespace kartevo {
namespace {

struct NameCase {
    std::string bytes;
    bool madeOnWindows;
    std::u16string expected;
};

class UnmarkedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(UnmarkedNames, DecodeAsTheBytesSay) {
    EXPECT_EQ(decodeUnmarkedName(GetParam().bytes, GetParam().madeOnWindows), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnmarkedNames,
    ::testing::Values(
        // Half-width katakana in CP932 that are valid UTF-8 ("ϲ"), with and without the host.
        NameCase{"\xCF\xB2.txt", false, u"ﾏｲ.txt"}, NameCase{"\xCF\xB2.txt", true, u"ﾏｲ.txt"},
        // Real UTF-8: Japanese (Info-ZIP, tar and macOS on Unix), an accented Latin letter.
        NameCase{"日本語.txt", false, u"日本語.txt"}, NameCase{"café.txt", false, u"café.txt"},
        NameCase{"Привет.txt", false, u"Привет.txt"},
        // The same accented bytes from a Windows archive are two half-width katakana.
        NameCase{"caf\xC3\xA9.txt", true, u"cafﾃｩ.txt"},
        // CP932 that is no UTF-8; "テスト文書".
        NameCase{"\x83\x65\x83\x58\x83\x67\x95\xB6\x8F\x91.txt", false, u"テスト文書.txt"},
        // Second bytes 0x5C of "表" and "ソ" stay in their characters; a separate 0x5C is a
        // separator; second bytes a reader turned into "/" are given back.
        NameCase{"sub\\\x95\x5C\x8E\xA6\x83\x5C.txt", false, u"sub/表示ソ.txt"},
        NameCase{"sub/\x95/\x8E\xA6\x83/.txt", false, u"sub/表示ソ.txt"},
        // A NUL ends the name.
        NameCase{std::string("a.txt\0hidden", 12), false, u"a.txt"},
        NameCase{std::string("\0x", 2), false, u""}));

TEST(UnmarkedNames, Cp932ReadingKeepsSeparatorsWhole) {
    EXPECT_EQ(decodeCp932Name("a\\b/\x95\x5C"), u"a/b/表");
}

}  // namespace
}  // namespace kartevo
