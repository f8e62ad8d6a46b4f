/*
 * Tests reading the target out of Windows shell-link files and following shortcuts during a
 * collection. shellLink builds such a file byte by byte: a header, an optional ID list, and link
 * information holding a base path and a suffix in CP932, optionally also in UTF-16.
 * shellLinkTarget must join the two parts, or give no result for damaged input. ResolveShortcut
 * accepts symbolic links and .lnk files whose target exists. The collection tests check how
 * followed folder and file targets are listed, dated and digested for walked, command-line and
 * dropped inputs.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "collect/md5.h"
#include "collect/shortcut.h"
#include "platform/code_page.h"
#include "platform/shell_link.h"
#include "support/harness.h"

namespace kartevo {
namespace {

using Names = std::vector<std::string>;

// Writes value little-endian at offset at, first growing bytes with zeros when it is too short, so
// header fields can be filled in any order.
void put32(std::string& bytes, size_t at, uint32_t value) {
    if (bytes.size() < at + 4) bytes.resize(at + 4);
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A shell-link file in the published binary format whose link information names
// `base` + `suffix` (CP932 bytes; with `unicode` also in UTF-16).
std::string shellLink(const std::string& base, const std::string& suffix, bool unicode,
                      bool idList) {
    // The header is 0x4C bytes; its first field holds that size and is followed by the fixed
    // 16-byte class identifier.
    std::string bytes(0x4C, '\0');
    put32(bytes, 0, 0x4C);
    const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    bytes.replace(4, 16, reinterpret_cast<const char*>(clsid), 16);
    // Link flags at 0x14: 0x2 (link information) is always set, 0x1 adds the ID list, and 0x80
    // marks Unicode strings.
    put32(bytes, 0x14, 0x2 | (idList ? 0x1 : 0) | (unicode ? 0x80 : 0));
    if (idList) bytes += std::string("\x02\x00\xAB\xCD", 4);  // its size, then two bytes
    const size_t info = bytes.size();
    // A 0x24-byte link-information header has room for the two Unicode offsets at 28 and 32; the
    // 0x1C form ends before them.
    const uint32_t headerSize = unicode ? 0x24 : 0x1C;
    // Offsets inside body count from its start: total size at 0, header size at 4, flags 1 at 8
    // (volume and base path present), then the volume block at 12, base path at 16 and suffix at
    // 24. Each offset is set to body's size just before that part is appended.
    std::string body(headerSize, '\0');
    put32(body, 4, headerSize);
    put32(body, 8, 1);
    put32(body, 12, static_cast<uint32_t>(body.size()));
    body +=
        std::string("\x10\x00\x00\x00\x03\x00\x00\x00\x00\x00\x00\x00\x10\x00\x00\x00", 16) + '\0';
    put32(body, 16, static_cast<uint32_t>(body.size()));
    body += base + '\0';
    put32(body, 24, static_cast<uint32_t>(body.size()));
    body += suffix + '\0';
    if (unicode) {
        // Decodes the CP932 bytes and appends the char16_t units as they lie in memory, plus a
        // two-byte terminator.
        auto utf16 = [](const std::string& cp932) {
            const std::u16string text = CodePage932::instance().decode(cp932);
            return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2) +
                   std::string(2, '\0');
        };
        put32(body, 28, static_cast<uint32_t>(body.size()));
        body += utf16(base);
        put32(body, 32, static_cast<uint32_t>(body.size()));
        body += utf16(suffix);
    }
    // The total size is written last, once every part is in.
    put32(body, 0, static_cast<uint32_t>(body.size()));
    bytes.resize(info);
    bytes += body;
    return bytes + std::string(4, '\0');  // an empty extra-data block
}

// The target is the base followed by the suffix, with or without an ID list and with or without
// Unicode strings, and CP932 bytes decode to their characters. Bytes that are no shell link give
// nullopt.
TEST(ShellLink, TargetFromTheLinkInformation) {
    EXPECT_EQ(shellLinkTarget(shellLink("/tmp/", "a.txt", false, false)), u"/tmp/a.txt");
    EXPECT_EQ(shellLinkTarget(shellLink("/tmp/", "a.txt", true, true)), u"/tmp/a.txt");
    EXPECT_EQ(shellLinkTarget(shellLink("C:\\\x95\x5C\\", "\x83\x5E.doc", false, true)),
              u"C:\\表\\タ.doc");
    EXPECT_EQ(shellLinkTarget("not a link"), std::nullopt);
}

// Every prefix of a valid link, and 2000 copies with four random bytes overwritten (seed 3), must
// be read without crashing; only the last case checks the result.
TEST(ShellLink, DamagedFilesGiveNoTargetAndNeverCrash) {
    const std::string good = shellLink("/tmp/", "a.txt", true, true);
    for (size_t cut = 0; cut < good.size(); ++cut) (void)shellLinkTarget(good.substr(0, cut));
    std::mt19937 random(3);
    for (int round = 0; round < 2000; ++round) {
        std::string bad = good;
        for (int k = 0; k < 4; ++k) bad[random() % bad.size()] = static_cast<char>(random());
        (void)shellLinkTarget(bad);
    }
    std::string huge = good;
    // Overwrites the four bytes at 0x50 with 0xFFFFFFF0, a size far beyond the file, which must
    // give no target.
    put32(huge, 0x4C + 4, 0xFFFFFFF0);  // an ID list longer than the file
    EXPECT_EQ(shellLinkTarget(huge), std::nullopt);
}

TEST(ResolveShortcut, LinksAndLnkFilesWhoseTargetExists) {
    test::TempFolder t;
    const std::string target = t.file("real/target.txt", "12345");
    ASSERT_EQ(::symlink("real/target.txt", (t / "link").c_str()), 0);
    t.file("upper.LNK", shellLink(t / "real/", "target.txt", false, false));
    t.file("missing.lnk", shellLink(t / "real/", "nothing.txt", false, false));
    t.file("a.lnk.txt", shellLink(t / "real/", "target.txt", false, false));
    t.file("windows.lnk", shellLink(t / "real\\", "target.txt", false, false));
    FileSystemPosix fs;
    UniqueFd folder = fs.openFolder(FileSystem::kCurrentFolder, t.path(), true);
    EXPECT_EQ(ResolveShortcut(fs, folder.get(), "link", EntryKind::Symlink), target);
    EXPECT_EQ(ResolveShortcut(fs, folder.get(), "upper.LNK", EntryKind::File), target);
    EXPECT_EQ(ResolveShortcut(fs, folder.get(), "windows.lnk", EntryKind::File), target);
    EXPECT_EQ(ResolveShortcut(fs, folder.get(), "missing.lnk", EntryKind::File), "");
    EXPECT_EQ(ResolveShortcut(fs, folder.get(), "a.lnk.txt", EntryKind::File), "");
}

// root holds a file, a link to a folder elsewhere, a link to a file elsewhere and a link to root's
// parent. The dates differ so the tests can tell whose time an entry shows.
class FollowedShortcuts : public ::testing::Test {
  protected:
    void SetUp() override {
        t.file("root/b.txt", "bb", test::localTime(2020, 1, 1));
        t.file("elsewhere/far/x.txt", "xxx");
        t.file("elsewhere/file.dat", "123456", test::localTime(2021, 1, 1));
        ASSERT_EQ(::symlink((t / "elsewhere/far").c_str(), (t / "root/a-folder-link").c_str()), 0);
        ASSERT_EQ(::symlink((t / "elsewhere/file.dat").c_str(), (t / "root/c-file-link").c_str()),
                  0);
        ASSERT_EQ(::symlink("..", (t / "root/loop").c_str()), 0);
        test::setMtime(t / "root/c-file-link", test::localTime(2022, 2, 2));
        h.settings().resolveShortcuts = 1;
    }
    test::TempFolder t;
    test::Harness h;
};

TEST_F(FollowedShortcuts, FolderTargetsAreWalkedOnceAfterTheFolderItself) {
    h.collect({t / "root"});
    // root's own block (b.txt and the file link's target), then the far folder through its
    // link, then root's parent through the loop: there only "elsewhere" is new (root and far
    // have been walked already), so the loop ends.
    EXPECT_EQ(h.names(), (Names{"b.txt", "file.dat", "x.txt", "file.dat"}));
    // x.txt sits in the block of the linked folder's real path, one level below root.
    EXPECT_EQ(h.folderTextOf(2), t / "elsewhere/far");
    EXPECT_EQ(h.job.entries[2].depth, 2);
}

TEST_F(FollowedShortcuts, FileTargetTakesTheShortcutsTimeAndDigest) {
    ::unlink((t / "root/loop").c_str());
    h.settings().computeMd5 = 1;
    h.collect({t / "root"});
    ASSERT_EQ(h.names(), (Names{"b.txt", "file.dat", "x.txt"}));
    // The file link's entry takes its target's size and names the target as its link path. Its
    // date is the link's 2022 time, not the target's 2021 time.
    const ListEntry& e = h.job.entries[1];
    EXPECT_EQ(e.size, 6);
    EXPECT_EQ(h.folderTextOf(1), t / "root");  // the entry stays in the block of its folder
    EXPECT_EQ(test::toUtf8(h.job.linkPath(e)), t / "elsewhere/file.dat");
    EXPECT_EQ(test::toUtf8(h.job.dateText(e)), "2022.02.02(Wed) 00:00:00");
    MD5 linkText;
    const std::string target = t / "elsewhere/file.dat";
    linkText.update(target.data(), target.size());
    linkText.finalize();
    // The digest is of the link text, which here is the target's full path, not of the file's
    // content.
    EXPECT_EQ(test::toUtf8(e.md5), linkText.hexDigest());
}

TEST_F(FollowedShortcuts, OffMeansLinksAreFiles) {
    h.settings().resolveShortcuts = 0;
    h.collect({t / "root"});
    // Links are listed under their own names and nothing behind them is walked.
    EXPECT_EQ(h.names(), (Names{"a-folder-link", "b.txt", "c-file-link", "loop"}));
}

// Dropping a shortcut to a folder lists that folder's content, and dropping one to a file lists
// the file itself with its size.
TEST(DroppedShortcut, FolderTargetIsWalkedAndFileTargetDescribed) {
    test::TempFolder t;
    t.file("target/in.txt", "1");
    t.file("doc.txt", "1234");
    // With an empty suffix, the base alone is the target, here the folder path.
    t.file("to-folder.lnk", shellLink(t / "target", "", false, false));
    t.file("to-file.lnk", shellLink(t.path() + "/", "doc.txt", true, false));
    test::Harness h;
    h.settings().resolveShortcuts = 1;
    h.collect({t / "to-folder.lnk", t / "to-file.lnk"}, RunStart::Drop);
    EXPECT_EQ(h.names(), (Names{"in.txt", "doc.txt"}));
    EXPECT_EQ(h.job.entries[1].size, 4);
    // The command line takes named shortcuts as plain files.
    h.collect({t / "to-file.lnk"}, RunStart::CommandLine);
    EXPECT_EQ(h.names(), (Names{"to-file.lnk"}));
}

}  // namespace
}  // namespace kartevo
