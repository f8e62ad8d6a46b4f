#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>

#include "platform/member_names.h"
#include "platform/rar_headers.h"
#include "platform/seven_zip_headers.h"
#include "support/test_support.h"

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

// The header readers take whatever a damaged or crafted file holds without reading outside
// it: random headers behind the RAR 4, RAR 5 and 7z signatures.
TEST(ArchiveHeaders, RandomHeadersNeverCrash) {
    test::TempFolder t;
    std::mt19937 random(7);
    const std::string signatures[] = {std::string("Rar!\x1A\x07\x00", 7),
                                      std::string("Rar!\x1A\x07\x01\x00", 8),
                                      std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8)};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes = signatures[round % 3];
        const size_t length = 64 + random() % 400;
        while (bytes.size() < length) bytes.push_back(static_cast<char>(random()));
        if (round % 3 == 2) {
            // A next header that lies inside the file, starting with an encoded or plain header.
            bytes[12] = static_cast<char>(random() % (length - 32));
            for (int i = 13; i < 20; ++i) bytes[i] = 0;
            bytes[20] = static_cast<char>(1 + random() % (length - 32 - uint8_t(bytes[12])));
            for (int i = 21; i < 28; ++i) bytes[i] = 0;
            bytes[32 + uint8_t(bytes[12])] = (round & 4) ? 0x17 : 0x01;
        }
        const std::string path = t.file("a.bin", bytes);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        for (const auto& f : readSevenZipFiles(fd)) EXPECT_LE(f.size, uint64_t(1) << 62);
        (void)readRarFileHeaders(fd);
        ::close(fd);
    }
}

}  // namespace
}  // namespace kartevo
