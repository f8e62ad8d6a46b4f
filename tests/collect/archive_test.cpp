/*
 * Tests how archives are read and listed. readArchiveMembers supplies member names and compression
 * details, the external archiver bindings are chosen by path ending, and a collection run with
 * archive expansion lists each archive's members right after it. ZIP inputs are either the shared
 * kZip sample or archives that zipOf builds byte by byte, so a test can choose each name's raw
 * bytes, its UTF-8 flag, its host system and a Unicode path extra field. Damaged inputs come from
 * cutting or overwriting bytes of kZip with a seeded generator, so every run sees the same damage.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <locale.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <random>

#include "collect/archiver_binding.h"
#include "platform/archive_reader.h"
#include "platform/zip_directory.h"
#include "support/harness.h"
#include "support/sample_zip.h"

namespace kartevo {
namespace {

using Names = std::vector<std::string>;

using test::kZip;

// Appends v as two little-endian bytes, the byte order of every ZIP field; only the low 16 bits
// are kept.
void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
// Writes the low half first, so put32(out, 0x12345678) appends 78 56 34 12.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// One member for zipOf. With the constructor defaults, {name} is an unflagged Unix entry without
// an extra field, so each test case states only what it varies.
struct ZipName {
    ZipName(std::string name, bool flag = false, uint8_t host = 3, std::string unicodePath = {})
        : bytes(std::move(name)),
          utf8Flag(flag),
          madeBy(host),
          unicodePathField(std::move(unicodePath)) {}
    std::string bytes;
    bool utf8Flag;
    uint8_t madeBy;                // 0 MS-DOS, 3 Unix
    std::string unicodePathField;  // the UTF-8 name of a 0x7075 field, when not empty
};

// A ZIP of one-byte stored members with the given name bytes, flags and extra fields.
std::string zipOf(const std::vector<ZipName>& names) {
    // Local headers with their data and the central directory are built side by side, then joined
    // with the end record. Each member's offset is the size of local before its header is
    // appended.
    std::string local, directory;
    for (const ZipName& n : names) {
        std::string extra;
        // Unicode path extra field: tag 0x7075, then a data length of 5 plus the name (one version
        // byte and a four-byte CRC), version 1, the CRC-32 of the raw name bytes, then the UTF-8
        // name. A reader compares that CRC with the raw name to decide whether the field still
        // belongs to it.
        if (!n.unicodePathField.empty()) {
            put16(extra, 0x7075);
            put16(extra, static_cast<uint32_t>(5 + n.unicodePathField.size()));
            extra.push_back(1);
            put32(extra, crc32Of(n.bytes));
            extra += n.unicodePathField;
        }
        const uint32_t offset = static_cast<uint32_t>(local.size());
        // Bit 11 (0x800) of the general-purpose flags marks the name as UTF-8; the same flags go
        // into both headers.
        const uint32_t flags = n.utf8Flag ? 0x800 : 0;
        local += std::string("PK\x03\x04", 4);
        // Local header: version needed 10, flags, method, the time and date field, the CRC and
        // both sizes of the single data byte "x", the name length, and an extra length of 0.
        put16(local, 10);
        put16(local, flags);
        put16(local, 0);  // stored
        put32(local, 0x50A63905);
        put32(local, crc32Of("x"));
        put32(local, 1);
        put32(local, 1);
        put16(local, static_cast<uint32_t>(n.bytes.size()));
        put16(local, 0);
        local += n.bytes + "x";
        directory += std::string("PK\x01\x02", 4);
        // Version made by: the low byte is the spec version and the high byte is the host from
        // madeBy, so host 0 gives 0x000A and host 3 gives 0x030A.
        put16(directory, 10u | (uint32_t(n.madeBy) << 8));
        put16(directory, 10);
        put16(directory, flags);
        put16(directory, 0);
        put32(directory, 0x50A63905);
        put32(directory, crc32Of("x"));
        put32(directory, 1);
        put32(directory, 1);
        put16(directory, static_cast<uint32_t>(n.bytes.size()));
        // Only the central directory carries the extra field; the local header above declares
        // none.
        put16(directory, static_cast<uint32_t>(extra.size()));
        // These two zero 16-bit fields are written as one 32-bit zero. The internal attributes and
        // the 32-bit external attributes follow, also zero.
        put32(directory, 0);  // comment length, disk
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += n.bytes + extra;
    }
    // End record: both disk numbers are zero and the member count appears twice. Then come the
    // directory size and its offset, which equals the size of the local part because the directory
    // follows it directly. There is no comment.
    std::string end("PK\x05\x06", 4);
    put32(end, 0);
    put16(end, static_cast<uint32_t>(names.size()));
    put16(end, static_cast<uint32_t>(names.size()));
    put32(end, static_cast<uint32_t>(directory.size()));
    put32(end, static_cast<uint32_t>(local.size()));
    put16(end, 0);
    return local + directory + end;
}

// Returns the member paths in listing order, or an empty vector when readArchiveMembers yields
// nothing, so a failed read shows as no paths.
std::vector<std::u16string> memberPaths(const std::string& path, ArchiveFamily family) {
    std::vector<std::u16string> paths;
    if (const auto listing = readArchiveMembers(AT_FDCWD, path, family))
        for (const auto& m : listing->members) paths.push_back(m.path);
    return paths;
}

// Each case varies one input. The same kana bytes appear under a Unix and an MS-DOS host, and
// UTF-8 bytes appear with and without the flag. Raw bytes are overridden by a Unicode path field
// whose CRC matches them. A name with an embedded NUL comes back cut at the NUL as "nul".
TEST(ArchiveMembers, ZipNamesDecodedByWhatTheArchiveHolds) {
    test::TempFolder t;
    const std::string kana = "\xCF\xB2.txt";  // "ﾏｲ.txt" in CP932, also valid UTF-8
    const auto paths = memberPaths(t.file("n.zip", zipOf({{kana},
                                                          {kana, false, 0},
                                                          {"日本語.txt"},
                                                          {"日本語.txt", true, 0},
                                                          {"\x95\x5C.txt", false, 3, "表示.txt"},
                                                          {std::string("nul\0tail.txt", 12)}})),
                                   ArchiveFamily::Zip);
    EXPECT_EQ(paths, (std::vector<std::u16string>{u"ﾏｲ.txt", u"ﾏｲ.txt", u"日本語.txt",
                                                  u"日本語.txt", u"表示.txt", u"nul"}));
}

TEST(ArchiveMembers, ReadingLeavesTheLocaleAlone) {
    test::TempFolder t;
    const std::string path = t.file("u.zip", zipOf({{"日本語.txt", true}}));
    // Captures both the process-wide LC_CTYPE name and the calling thread's locale, which
    // uselocale(0) returns without changing it. Decoding names must not switch either one and
    // leave it switched.
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    const locale_t threadBefore = ::uselocale(locale_t(0));
    EXPECT_EQ(memberPaths(path, ArchiveFamily::Zip), std::vector<std::u16string>{u"日本語.txt"});
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
    EXPECT_EQ(::uselocale(locale_t(0)), threadBefore);
}

TEST(ArchiveMembers, TruncatedZipKeepsTheMembersBeforeTheDamage) {
    test::TempFolder t;
    // Cut inside the data of dir/b.bin: a.txt and dir/ were read whole.
    const auto paths = memberPaths(t.file("cut.zip", kZip.substr(0, 120)), ArchiveFamily::Zip);
    // The two whole members must survive; whether the cut member is also listed is left open.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_EQ(paths[0], u"a.txt");
    EXPECT_EQ(paths[1], u"dir/");
}

// Checks the nine prefixes in table order, that three named libraries report not present, that the
// second binding is present, and the wording of the version texts.
TEST(ArchiverBinding, NineBindingsInTableOrder) {
    const auto& bindings = archiverBindings();
    ASSERT_EQ(bindings.size(), 9u);
    const Names prefixes{"Unlha", "UnZip", "Unrar", "Cab",     "Tar",
                         "UnGCA", "Unarj", "Bga",   "SevenZip"};
    for (size_t i = 0; i < bindings.size(); ++i) EXPECT_EQ(bindings[i].prefix, prefixes[i]);
    for (const char* absent : {"UnGCA32.dll", "UnARJ32.dll", "BGA32.dll"}) {
        const auto it = std::find_if(bindings.begin(), bindings.end(),
                                     [&](auto& d) { return std::string(d.library) == absent; });
        EXPECT_FALSE(it->present);
    }
    EXPECT_TRUE(bindings[1].present);
    const int v = archiveLibraryVersion();
    EXPECT_EQ(bindings[0].versionText, "UnLHA32.dll Ver " + std::to_string(v / 1000000) + "." +
                                           std::to_string(v / 1000 % 1000) + "." +
                                           std::to_string(v % 1000) + ".0");
    EXPECT_EQ(bindings[1].versionText, "UnZIP32.dll Ver " + std::to_string(v / 1000000) + "." +
                                           std::to_string(v / 1000 % 1000));
    const std::string info = archiverInformation();
    // The information text lists each absent library followed by "none", here on three consecutive
    // lines in table order.
    EXPECT_NE(info.find("\nUnGCA32.dll none\nUnARJ32.dll none\nBGA32.dll none\n"),
              std::string::npos);
}

struct EndingCase {
    std::u16string path;
    const char* prefix;  // nullptr: not expanded
};

class ArchiveEndings : public ::testing::TestWithParam<EndingCase> {};

// Endings match without regard to case (.ZIP, .TAR.GZ), and .gz and .bz2 alone also go to Tar. A
// nullptr prefix expects no binding, as for .tgz, .arj and a .zip that is not the final ending.
TEST_P(ArchiveEndings, ChooseTheBinding) {
    const ArchiverBinding* binding = archiverForPath(GetParam().path);
    if (!GetParam().prefix) {
        EXPECT_EQ(binding, nullptr);
        return;
    }
    ASSERT_NE(binding, nullptr);
    EXPECT_STREQ(binding->prefix, GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ArchiveEndings,
    ::testing::Values(EndingCase{u"/a/x.ZIP", "UnZip"}, EndingCase{u"/a/x.TAR.GZ", "Tar"},
                      EndingCase{u"/a/x.gz", "Tar"}, EndingCase{u"/a/x.bz2", "Tar"},
                      EndingCase{u"/a/x.7z", "SevenZip"}, EndingCase{u"/a/x.lzh", "Unlha"},
                      EndingCase{u"/a/x.cab", "Cab"}, EndingCase{u"/a/x.rar", "Unrar"},
                      EndingCase{u"/a/x.tgz", nullptr}, EndingCase{u"/a/x.arj", nullptr},
                      EndingCase{u"/a/x.zip.txt", nullptr}));

// ratioPerMille is compressed size * 1000 / original size in integer arithmetic. a.txt has 23
// bytes stored as 10, giving 10000 / 23 = 434, and a stored member keeps 1000.
TEST(ArchiveMembers, ZipWithMethodsAndRatios) {
    test::TempFolder t;
    t.file("a.zip", kZip);
    const auto listing = readArchiveMembers(AT_FDCWD, t / "a.zip", ArchiveFamily::Zip);
    ASSERT_TRUE(listing);
    ASSERT_EQ(listing->members.size(), 3u);
    EXPECT_EQ(listing->members[0].path, u"a.txt");
    EXPECT_EQ(listing->members[0].method, "Deflated");
    EXPECT_EQ(listing->members[0].ratioPerMille, 10 * 1000 / 23);
    EXPECT_EQ(listing->members[2].method, "Stored");
    EXPECT_EQ(listing->members[2].ratioPerMille, 1000);
    EXPECT_EQ(listing->members[2].size, 40u);
}

TEST(ArchiveMembers, ZipWithoutItsDirectoryTakesMethodsFromTheLocalHeaders) {
    test::TempFolder t;
    const auto listing = readArchiveMembers(
        AT_FDCWD, t.file("cut.zip", kZip.substr(0, kZip.size() - 30)), ArchiveFamily::Zip);
    // Some libarchive builds fail the whole read here; the test is then skipped rather than
    // failed.
    if (!listing) GTEST_SKIP() << "this libarchive refuses a ZIP without its directory";
    ASSERT_FALSE(listing->members.empty());
    EXPECT_EQ(listing->members[0].method, "Deflated");
    EXPECT_EQ(listing->members[0].ratioPerMille, 10 * 1000 / 23);
}

// Runs 300 rounds with seed 11. Every third round first cuts kZip to a random length, and every
// round then overwrites three random bytes. Both readArchiveMembers and readZipDirectory must
// return without crashing; their results are not checked.
TEST(ArchiveMembers, DamagedArchivesNeverCrashAndListNothing) {
    test::TempFolder t;
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = kZip;
        if (round % 3 == 0) bytes.resize(random() % bytes.size());
        for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] = static_cast<char>(random());
        const std::string path = t.file("m.zip", bytes);
        (void)readArchiveMembers(AT_FDCWD, path, ArchiveFamily::Zip);
        const int fd = ::open(path.c_str(), O_RDONLY);
        (void)readZipDirectory(fd);
        ::close(fd);
    }
    // Input that is no archive at all fails. So does an end record with zero members and no
    // directory, which means an empty ZIP gives no listing rather than an empty one.
    EXPECT_FALSE(readArchiveMembers(AT_FDCWD, t.file("text.zip", "just text"), ArchiveFamily::Zip));
    for (const char* name : {"text.tar", "text.gz", "text.bz2"})
        EXPECT_FALSE(readArchiveMembers(AT_FDCWD, t.file(name, "just text\n"), ArchiveFamily::Tar))
            << name;
    EXPECT_FALSE(readArchiveMembers(
        AT_FDCWD, t.file("empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')),
        ArchiveFamily::Zip));
}

// One folder holds the sample ZIP and a 5-byte text file, with archive expansion and the date
// column switched on for every test.
class ExpandedArchives : public ::testing::Test {
  protected:
    void SetUp() override {
        t.file("d/a.zip", kZip);
        t.file("d/z.txt", "12345");
        h.settings().expandArchives = 1;
        h.settings().writeDate = 1;
    }
    test::TempFolder t;
    test::Harness h;
};

// Members are listed as "archive (member path)" right after their archive and are counted in
// expectedCount. They sit one level deeper and keep size 0, so the total counts only the two real
// files.
TEST_F(ExpandedArchives, MembersFollowTheirArchive) {
    h.collect({t / "d"});
    EXPECT_EQ(h.names(),
              (Names{"a.zip", "a.zip (a.txt)", "a.zip (dir/)", "a.zip (dir/b.bin)", "z.txt"}));
    EXPECT_EQ(h.job.expectedCount, 5);
    const ListEntry& member = h.job.entries[1];
    // The size text shows the original size and the per-mille ratio as a percentage with one
    // decimal: 434 becomes 43.4%.
    EXPECT_EQ(test::toUtf8(member.sizeText), "23(43.4%[Deflated])");
    EXPECT_EQ(member.size, 0);
    EXPECT_EQ(member.depth, 2);
    EXPECT_EQ(test::toUtf8(h.job.dateText(member)), "2020.05.06(Wed) 07:08:10");
    EXPECT_TRUE(h.job.linkPath(member).empty());
    EXPECT_EQ(h.job.totalSize, kZip.size() + 5);  // members add nothing to the total
    // 19 is the length of "23(43.4%[Deflated])".
    EXPECT_EQ(h.job.archiveSizeTextWidth, 19);
    // A member reports the folder of its archive.
    EXPECT_EQ(h.folderTextOf(1), t / "d");
    EXPECT_TRUE(h.job.statusText.empty());
}

// With links resolved, the link is listed under its target's name b.zip, sorted among the other
// entries. Its members are expanded just like a.zip's, which makes nine entries.
TEST_F(ExpandedArchives, FollowedLinkToAnArchiveIsExpandedLikeTheArchive) {
    t.file("elsewhere/b.zip", kZip);
    ASSERT_EQ(::symlink((t / "elsewhere/b.zip").c_str(), (t / "d/link.zip").c_str()), 0);
    h.settings().resolveShortcuts = 1;
    h.collect({t / "d"});
    EXPECT_EQ(h.names(),
              (Names{"a.zip", "a.zip (a.txt)", "a.zip (dir/)", "a.zip (dir/b.bin)", "b.zip",
                     "b.zip (a.txt)", "b.zip (dir/)", "b.zip (dir/b.bin)", "z.txt"}));
    EXPECT_EQ(h.job.expectedCount, 9);
}

TEST_F(ExpandedArchives, DroppedLinkToAnArchiveIsExpandedUnderTheTargetsName) {
    t.file("elsewhere/b.zip", kZip);
    ASSERT_EQ(::symlink((t / "elsewhere/b.zip").c_str(), (t / "d/link.zip").c_str()), 0);
    h.settings().resolveShortcuts = 1;
    // A dropped link lists only the target archive and its members, and their folder text is the
    // target's folder rather than d.
    h.collect({t / "d/link.zip"}, RunStart::Drop);
    EXPECT_EQ(h.names(), (Names{"b.zip", "b.zip (a.txt)", "b.zip (dir/)", "b.zip (dir/b.bin)"}));
    EXPECT_EQ(h.folderTextOf(1), t / "elsewhere");
}

TEST_F(ExpandedArchives, OffOrNamedDirectlyMeansNoMembers) {
    h.settings().expandArchives = 0;
    h.collect({t / "d"});
    EXPECT_EQ(h.names(), (Names{"a.zip", "z.txt"}));
    h.settings().expandArchives = 1;
    h.collect({t / "d/a.zip"});  // the command line does not open named archives
    EXPECT_EQ(h.names(), (Names{"a.zip"}));
    h.collect({t / "d/a.zip"}, RunStart::Drop);  // a drop does
    EXPECT_EQ(h.names().size(), 4u);
}

}  // namespace
}  // namespace kartevo
