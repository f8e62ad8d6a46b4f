#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "collect/archiver_dll.h"
#include "platform/archive_reader.h"
#include "platform/zip_directory.h"
#include "support/harness.h"
#include "support/sample_zip.h"

namespace kartevo {
namespace {

using Names = std::vector<std::string>;

using test::kZip;

TEST(ArchiverDll, NineBindingsInTableOrder) {
    const auto& dlls = archiverDlls();
    ASSERT_EQ(dlls.size(), 9u);
    const Names prefixes{"Unlha", "UnZip", "Unrar", "Cab",     "Tar",
                         "UnGCA", "Unarj", "Bga",   "SevenZip"};
    for (size_t i = 0; i < dlls.size(); ++i) EXPECT_EQ(dlls[i].prefix, prefixes[i]);
    for (const char* absent : {"UnGCA32.dll", "UnARJ32.dll", "BGA32.dll"}) {
        const auto it = std::find_if(dlls.begin(), dlls.end(),
                                     [&](auto& d) { return std::string(d.library) == absent; });
        EXPECT_FALSE(it->present);
    }
    EXPECT_TRUE(dlls[1].present);
    const int v = archiveLibraryVersion();
    EXPECT_EQ(dlls[0].versionText, "UnLHA32.dll Ver " + std::to_string(v / 1000000) + "." +
                                       std::to_string(v / 1000 % 1000) + "." +
                                       std::to_string(v % 1000) + ".0");
    EXPECT_EQ(dlls[1].versionText, "UnZIP32.dll Ver " + std::to_string(v / 1000000) + "." +
                                       std::to_string(v / 1000 % 1000));
    const std::string info = archiverInformation();
    EXPECT_NE(info.find("\nUnGCA32.dll none\nUnARJ32.dll none\nBGA32.dll none\n"),
              std::string::npos);
}

struct EndingCase {
    std::u16string path;
    const char* prefix;  // nullptr: not expanded
};

class ArchiveEndings : public ::testing::TestWithParam<EndingCase> {};

TEST_P(ArchiveEndings, ChooseTheBinding) {
    const ArchiverDll* dll = archiverForPath(GetParam().path);
    if (!GetParam().prefix) {
        EXPECT_EQ(dll, nullptr);
        return;
    }
    ASSERT_NE(dll, nullptr);
    EXPECT_STREQ(dll->prefix, GetParam().prefix);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ArchiveEndings,
    ::testing::Values(EndingCase{u"/a/x.ZIP", "UnZip"}, EndingCase{u"/a/x.TAR.GZ", "Tar"},
                      EndingCase{u"/a/x.gz", "Tar"}, EndingCase{u"/a/x.bz2", "Tar"},
                      EndingCase{u"/a/x.7z", "SevenZip"}, EndingCase{u"/a/x.lzh", "Unlha"},
                      EndingCase{u"/a/x.cab", "Cab"}, EndingCase{u"/a/x.rar", "Unrar"},
                      EndingCase{u"/a/x.tgz", nullptr}, EndingCase{u"/a/x.arj", nullptr},
                      EndingCase{u"/a/x.zip.txt", nullptr}));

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
    if (!listing) GTEST_SKIP() << "this libarchive refuses a ZIP without its directory";
    ASSERT_FALSE(listing->members.empty());
    EXPECT_EQ(listing->members[0].method, "Deflated");
    EXPECT_EQ(listing->members[0].ratioPerMille, 10 * 1000 / 23);
}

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
    EXPECT_FALSE(readArchiveMembers(AT_FDCWD, t.file("text.zip", "just text"), ArchiveFamily::Zip));
    for (const char* name : {"text.tar", "text.gz", "text.bz2"})
        EXPECT_FALSE(readArchiveMembers(AT_FDCWD, t.file(name, "just text\n"), ArchiveFamily::Tar))
            << name;
    EXPECT_FALSE(readArchiveMembers(
        AT_FDCWD, t.file("empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0')),
        ArchiveFamily::Zip));
}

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

TEST_F(ExpandedArchives, MembersFollowTheirArchive) {
    h.collect({t / "d"});
    EXPECT_EQ(h.names(),
              (Names{"a.zip", "a.zip (a.txt)", "a.zip (dir/)", "a.zip (dir/b.bin)", "z.txt"}));
    EXPECT_EQ(h.job.expectedCount, 5);
    const ListEntry& member = h.job.entries[1];
    EXPECT_EQ(test::toUtf8(member.sizeText), "23(43.4%[Deflated])");
    EXPECT_EQ(member.size, 0);
    EXPECT_EQ(member.depth, 2);
    EXPECT_EQ(test::toUtf8(h.job.dateText(member)), "2020.05.06(Wed) 07:08:10");
    EXPECT_TRUE(h.job.linkPath(member).empty());
    EXPECT_EQ(h.job.totalSize, kZip.size() + 5);  // members add nothing to the total
    EXPECT_EQ(h.job.archiveSizeTextWidth, 19);
    EXPECT_EQ(h.folderTextOf(1), t / "d");
    EXPECT_TRUE(h.job.statusText.empty());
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
