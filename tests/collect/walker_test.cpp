/*
 * Runs the folder walk through test::Harness on small trees in a TempFolder and checks the
 * collected job: entry order, depths, folder marks, folder texts, totals and messages. WalkerTest
 * builds one fixed tree, and each test changes the harness settings or its file-system hooks
 * before calling collect. Settings changed on a harness carry over to its later collect calls. The
 * expectations show a depth-first walk with a counting pass before the storing pass, where a
 * folder's files come before its subfolders' files and both are sorted by name. Standalone tests
 * make FIFOs, sockets, links and a very deep tree on the real file system.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <limits>

#include "support/harness.h"

namespace kartevo {
namespace {

using test::Harness;
using test::TempFolder;
using Names = std::vector<std::string>;

class WalkerTest : public ::testing::Test {
  protected:
    // The four visible files hold 1 to 4 bytes so totals can be traced; the dot-named file and
    // folder are hidden, and "empty" holds nothing.
    void SetUp() override {
        t.file("root/b.txt", "bb");
        t.file("root/a.TXT", "a");
        t.file("root/.hidden.txt", "h");
        t.file("root/sub/c.log", "ccc");
        t.file("root/sub/deeper/d.txt", "dddd");
        t.folder("root/empty");
        t.file("root/.hid/e.txt", "e");
    }
    std::string root() const { return t / "root"; }

    TempFolder t;
    Harness h;
};

TEST_F(WalkerTest, WalksDepthFirstWithEachFolderSorted) {
    h.collect({root()});
    // Root files come first, ignoring case, then sub, then sub/deeper; the total is 1 + 2 + 3 + 4
    // = 10 bytes.
    EXPECT_EQ(h.names(), (Names{"a.TXT", "b.txt", "c.log", "d.txt"}));
    EXPECT_EQ(h.job.entryCount, 4u);
    // The count from the first pass equals the stored entries when nothing changes in between.
    EXPECT_EQ(h.job.expectedCount, 4);
    EXPECT_EQ(h.job.totalSize, 10u);
    EXPECT_EQ(h.folderTextOf(0), root());
    EXPECT_EQ(h.folderTextOf(2), root() + "/sub");
    // Root files have depth 1, so d.txt in sub/deeper has depth 3.
    EXPECT_EQ(h.job.entries[3].depth, 3);
    // startsFolder marks the first entry of each folder: a.TXT for root and c.log for sub.
    EXPECT_EQ(h.job.entries[0].startsFolder, 1);
    EXPECT_EQ(h.job.entries[1].startsFolder, 0);
    EXPECT_EQ(h.job.entries[2].startsFolder, 1);
    EXPECT_EQ(test::toUtf8(h.job.linkPath(h.job.entries[2])), root() + "/sub/c.log");
    EXPECT_EQ(test::toUtf8(h.job.entries[1].sizeText), "2");
    // By the rule traced in the long-name test, d.txt gives 4 * 3 - 4 + 5 = 13, yet 16 is
    // expected.
    EXPECT_EQ(h.job.nameColumnWidth, 16);
}

TEST_F(WalkerTest, HiddenFilesAndFoldersOnlyWhenAsked) {
    h.settings().includeHidden = 1;
    h.collect({root()});
    // Dot-named entries sort before letters, and .hid is walked before sub, so e.txt comes between
    // the root files and c.log.
    EXPECT_EQ(h.names(), (Names{".hidden.txt", "a.TXT", "b.txt", "e.txt", "c.log", "d.txt"}));
}

struct DepthCase {
    int searchDepth;
    int recurse;
    Names expected;
};

class DepthLimit : public WalkerTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthLimit, ListsTheLevelsUpToTheLimit) {
    h.settings().searchDepth = GetParam().searchDepth;
    h.settings().recurseToDepth = GetParam().recurse;
    // The limit is derived from the changed settings and stored in the job before collecting.
    h.job.depthLimit = depthLimitOf(h.settings());
    h.collect({root()});
    EXPECT_EQ(h.names(), GetParam().expected);
}

// searchDepth 1 keeps root only, and 2 adds sub. -1 and 0 set no limit. recurseToDepth 0 keeps
// root only, even with searchDepth -1.
INSTANTIATE_TEST_SUITE_P(Levels, DepthLimit,
                         ::testing::Values(DepthCase{1, 1, {"a.TXT", "b.txt"}},
                                           DepthCase{2, 1, {"a.TXT", "b.txt", "c.log"}},
                                           DepthCase{-1, 1, {"a.TXT", "b.txt", "c.log", "d.txt"}},
                                           DepthCase{0, 1, {"a.TXT", "b.txt", "c.log", "d.txt"}},
                                           DepthCase{-1, 0, {"a.TXT", "b.txt"}}));

// sub and deeper do not match "*.txt" but are still entered, so d.txt is found.
TEST_F(WalkerTest, WildcardFiltersFilesButEveryFolderIsWalked) {
    h.page.wildcard = u"*.txt";
    h.collect({root()});
    EXPECT_EQ(h.names(), (Names{"a.TXT", "b.txt", "d.txt"}));
}

TEST_F(WalkerTest, EmptyFolderLinesForFoldersWithoutEntries) {
    // An empty pattern matches no file, so every folder is left without entries.
    h.page.wildcard = u"";
    h.settings().includeEmptyFolders = 1;
    h.collect({root()});
    // root, empty, sub and deeper each give an unnamed line in walk order, so index 1 is "empty"
    // and index 3 is deeper, at depth 3.
    ASSERT_EQ(h.names(), (Names{"", "", "", ""}));
    EXPECT_EQ(h.job.emptyFolderCount, 4);
    EXPECT_EQ(h.folderTextOf(1), root() + "/empty");
    EXPECT_EQ(h.job.entries[3].depth, 3);
    EXPECT_TRUE(h.job.entries[3].sizeText.empty());
}

TEST_F(WalkerTest, TreeLayoutAlsoGivesEmptyFolderLines) {
    h.settings().treeIndent = 1;
    h.collect({root()});
    // Only "empty" has no entries, so its single unnamed line comes between the root files and
    // sub's.
    EXPECT_EQ(h.names(), (Names{"a.TXT", "b.txt", "", "c.log", "d.txt"}));
}

struct FolderTextCase {
    int relative, completeRoot, intermediate;
    const char* rootText;  // "{R}" stands for the root folder's path, "{N}" for its name
    const char* subText;
};

class FolderTextForms : public WalkerTest, public ::testing::WithParamInterface<FolderTextCase> {};

TEST_P(FolderTextForms, FollowTheOptions) {
    const FolderTextCase& c = GetParam();
    h.settings().relativePaths = c.relative;
    h.settings().completeRootName = c.completeRoot;
    h.settings().includeIntermediateFolders = c.intermediate;
    h.collect({root()});
    auto expand = [&](std::string text) {
        // Each search resumes past the inserted text: the root path for "{R}", and "root", four
        // characters, for "{N}".
        for (size_t at = 0; (at = text.find("{R}", at)) != std::string::npos; at += root().size())
            text.replace(at, 3, root());
        for (size_t at = 0; (at = text.find("{N}", at)) != std::string::npos; at += 4)
            text.replace(at, 3, "root");
        return text;
    };
    EXPECT_EQ(h.folderTextOf(0), expand(c.rootText));
    EXPECT_EQ(h.folderTextOf(2), expand(c.subText));
    const std::string link = test::toUtf8(h.job.linkPath(h.job.entries[2]));
    EXPECT_EQ(link, c.relative ? "sub/c.log" : root() + "/sub/c.log");
}

// Paths are absolute by default. Relative paths leave the root's text empty and give "sub".
// completeRootName makes the root's text "root<root>". Intermediate folders make both texts start
// with the root's name instead of its path.
INSTANTIATE_TEST_SUITE_P(Options, FolderTextForms,
                         ::testing::Values(FolderTextCase{0, 0, 0, "{R}", "{R}/sub"},
                                           FolderTextCase{1, 0, 0, "", "sub"},
                                           FolderTextCase{1, 1, 0, "root<{N}>", "sub"},
                                           FolderTextCase{0, 0, 1, "{N}", "{N}/sub"},
                                           FolderTextCase{1, 1, 1, "{N}", "{N}/sub"}));

TEST_F(WalkerTest, VolumeLabelDecoratesTheFolderText) {
    // The fake volume reports this label, and omitVolumeName is cleared so it is shown.
    h.volumes.labelText = u"DATA";
    h.settings().omitVolumeName = 0;
    h.collect({root()});
    EXPECT_EQ(h.folderTextOf(0), "Vol:DATA (" + root() + ")");
    // Settings carry over between collect calls, so each step adds one option to the previous
    // ones.
    h.settings().omitFolderName = 1;
    h.collect({root()});
    EXPECT_EQ(h.folderTextOf(0), "Vol:DATA ()");
    h.settings().omitVolumeName = 1;
    h.collect({root()});
    EXPECT_EQ(h.folderTextOf(0), "");
    // Without a label the folder is shown as it is.
    h.volumes.labelText = u"";
    h.settings().omitVolumeName = 0;
    h.settings().omitFolderName = 0;
    h.collect({root()});
    // With an empty label, the "Vol: (...)" frame still surrounds the path.
    EXPECT_EQ(h.folderTextOf(0), "Vol: (" + root() + ")");
}

TEST_F(WalkerTest, UnreadableFolderIsLeftOutWithItsSubfolders) {
    // Listing "sub" fails in the fake file system, so deeper below it is not reached either.
    h.fs.unreadableFolders = {"sub"};
    h.settings().includeEmptyFolders = 1;
    h.collect({root()});
    EXPECT_EQ(h.names(), (Names{"a.TXT", "b.txt", ""}));  // the empty folder still shows
    // The unreadable folder is skipped without any message.
    EXPECT_TRUE(h.ui.messages.empty());
}

TEST_F(WalkerTest, FilesThatVanishOrAppearBetweenThePassesDoNotBreakTheRun) {
    int listings = 0;
    // Called before each folder listing; the four visible folders fill the counting pass, so the
    // fifth listing opens the storing pass.
    h.fs.beforeListing = [&] {
        if (++listings == 5) {  // the storing pass begins: one file goes, two come
            ::unlink((root() + "/b.txt").c_str());
            t.file("root/n1.txt", "1");
            t.file("root/n2.txt", "2");
        }
    };
    h.collect({root()});
    // The count keeps the four files seen in the first pass, while the stored list follows the
    // folder as listed again.
    EXPECT_EQ(h.job.expectedCount, 4);
    EXPECT_EQ(h.names(), (Names{"a.TXT", "n1.txt", "n2.txt", "c.log", "d.txt"}));
}

TEST_F(WalkerTest, DateRangeKeepsFilesWithinItAndMarksTheFirstKept) {
    const time_t inside = test::localTime(2024, 3, 1, 10, 0, 0);
    test::setMtime(root() + "/a.TXT", test::localTime(2020, 1, 1));
    test::setMtime(root() + "/b.txt", inside);
    test::setMtime(root() + "/sub/c.log", inside);
    test::setMtime(root() + "/sub/deeper/d.txt", test::localTime(2024, 3, 2, 0, 0, 0));
    h.settings().dateRangeEnabled = 1;
    // Only the day of this value is used: its 23:00 would exclude b.txt at 10:00, yet b.txt is
    // kept.
    h.settings().rangeStartDate = test::localTime(2024, 3, 1, 23, 0, 0);  // the day counts
    // Only the clock time of this value is used, making the start 10:00:00 on the day above; b.txt
    // at exactly that time is inside.
    h.settings().rangeStartTime = test::localTime(2000, 1, 1, 10, 0, 0);  // the time of day counts
    h.settings().rangeEndDate = test::localTime(2024, 3, 1);
    // The end is 23:59:59 of the same day, so d.txt at the next midnight is outside.
    h.settings().rangeEndTime = test::localTime(2024, 3, 1, 23, 59, 59);
    h.collect({root()});
    EXPECT_EQ(h.names(), (Names{"b.txt", "c.log"}));
    // a.TXT, root's first file, falls outside, so b.txt carries the folder mark instead.
    EXPECT_EQ(h.job.entries[0].startsFolder, 1);
    EXPECT_EQ(test::toUtf8(h.job.dateText(h.job.entries[0])), "2024.03.01(Fri) 10:00:00");
}

TEST_F(WalkerTest, RangeStartingAfterItsEndStopsTheRunWithAMessage) {
    h.settings().dateRangeEnabled = 1;
    h.settings().rangeStartDate = h.settings().rangeStartTime = test::localTime(2024, 3, 2);
    h.settings().rangeEndDate = h.settings().rangeEndTime = test::localTime(2024, 3, 1);
    // Two roots are given, yet only one message appears: the run stops before anything is stored.
    h.collect({root(), root()});
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].text, "開始日付より終了日付が前になっています。");
    EXPECT_EQ(h.ui.messages[0].caption, "Kartevo");
    // The date range is switched off in the settings after the message.
    EXPECT_EQ(h.settings().dateRangeEnabled, 0);
    EXPECT_TRUE(h.job.cancelled);
    EXPECT_EQ(h.job.storingPass, 0);
}

TEST_F(WalkerTest, RangeFromTheEdgesOfTimeAdmitsEveryFile) {
    h.settings().dateRangeEnabled = 1;
    // The extremes of int64_t are accepted without a message, and every file passes.
    h.settings().rangeStartDate = h.settings().rangeStartTime = std::numeric_limits<int64_t>::min();
    h.settings().rangeEndDate = h.settings().rangeEndTime = std::numeric_limits<int64_t>::max();
    h.collect({root()});
    EXPECT_EQ(h.names(), (Names{"a.TXT", "b.txt", "c.log", "d.txt"}));
    EXPECT_TRUE(h.ui.messages.empty());
}

TEST_F(WalkerTest, CharacterFilterAppliesToWalkedFilesOnly) {
    h.settings().charFilterEnabled = 1;
    h.settings().charFilterMode = 1;
    setFieldText(h.settings().charFilterText, u"txt");
    // Mode 1 drops names containing "txt", ignoring case, but only among walked files, so the
    // named b.txt follows c.log.
    h.collect({root(), root() + "/b.txt"});
    EXPECT_EQ(h.names(), (Names{"c.log", "b.txt"}));
}

TEST_F(WalkerTest, IgnoringTheHierarchySortsTheWholeDroppedFolder) {
    // With the hierarchy ignored, files from every folder are sorted together; sortKey 1
    // descending gives 4, 3, 2 and 1 bytes.
    h.settings().ignoreFolderHierarchy = 1;
    h.settings().sortKey = 1;
    h.settings().sortDescending = 1;
    h.collect({root()});
    EXPECT_EQ(h.names(), (Names{"d.txt", "c.log", "b.txt", "a.TXT"}));
    // The marks are at indexes 0 and 2 as in the unsorted walk, though other entries now sit
    // there.
    EXPECT_EQ(h.job.entries[0].startsFolder, 1);
    EXPECT_EQ(h.job.entries[1].startsFolder, 0);
    EXPECT_EQ(h.job.entries[2].startsFolder, 1);
}

TEST(Walker, SpecialFilesAreListedButNeverOpened) {
    TempFolder t;
    t.file("dir/page.htm", "<TITLE>Hello World</Title>");
    // A FIFO with an .html name; opening it to read a title would wait for a writer.
    ASSERT_EQ(::mkfifo((t / "dir/pipe.html").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = t / "dir/sock";
    // The zeroed address and the limit of sizeof sun_path - 1 keep the path terminated.
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    // Binding creates the socket's file in the folder, so the walk finds it.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    Harness h;
    h.collect({t / "dir"});
    ::close(sock);
    ASSERT_EQ(h.names(), (Names{"page.htm", "pipe.html", "sock"}));
    // The title tag is matched regardless of case, and its text is stored lower-cased.
    EXPECT_EQ(test::toUtf8(h.job.entries[0].title), "hello world");
    EXPECT_TRUE(h.job.entries[1].title.empty());
    EXPECT_EQ(h.job.entries[1].size, 0);
}

TEST(Walker, LinksInsideAFolderAreEntriesNotWalks) {
    TempFolder t;
    t.file("dir/f.txt", "12345");
    // "loop" points to the parent folder; following it would walk the tree again, but it is listed
    // as an entry.
    ASSERT_EQ(::symlink("..", (t / "dir/loop").c_str()), 0);
    ASSERT_EQ(::symlink("f.txt", (t / "dir/alias").c_str()), 0);
    Harness h;
    h.collect({t / "dir"});
    EXPECT_EQ(h.names(), (Names{"alias", "f.txt", "loop"}));
    EXPECT_EQ(h.job.entries[0].size, 5);  // the link's own size: its target "f.txt"
}

TEST(Walker, NamedLinkToAFolderIsWalked) {
    TempFolder t;
    t.file("real/f.txt", "x");
    // A link given as the root is followed, and the folder text shows the link's path, not its
    // target's.
    ASSERT_EQ(::symlink("real", (t / "named").c_str()), 0);
    Harness h;
    h.collect({t / "named"});
    EXPECT_EQ(h.names(), (Names{"f.txt"}));
    EXPECT_EQ(h.folderTextOf(0), t / "named");
}

TEST(Walker, NamesInOtherScriptsAndInvalidUtf8) {
    TempFolder t;
    t.file("dir/報告書.doc", "12");
    t.file("dir/ｶﾞｲﾄﾞ.txt", "1");
    t.file("dir/한국어.txt", "123");
    t.file("dir/bad\xFF.txt", "1234");
    Harness h;
    h.collect({t / "dir"});
    // The invalid byte is shown as U+FFFD (EF BF BD in UTF-8). The order follows code units:
    // ASCII, then U+5831, U+D55C and the half-width kana at U+FF76.
    EXPECT_EQ(h.names(), (Names{"bad\xEF\xBF\xBD.txt", "報告書.doc", "한국어.txt", "ｶﾞｲﾄﾞ.txt"}));
    // The size comes from the file under its real name, not from the replaced text.
    EXPECT_EQ(h.job.entries[0].size, 4);  // the real file's size despite the shown name
}

TEST(Walker, TreesDeeperThanAPathCanNameAreWalkedWhole) {
    TempFolder t;
    const int levels = 2300;  // about 9 KB of path, beyond PATH_MAX
    const std::string top = t.folder("deep");
    // Each level is made after changing into the previous one, so no full path is passed to mkdir.
    ASSERT_EQ(::chdir(top.c_str()), 0);
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(::mkdir("abc", 0755), 0);
        ASSERT_EQ(::chdir("abc"), 0);
    }
    test::writeFile("bottom.txt", "x");
    ASSERT_EQ(::chdir("/"), 0);
    Harness h;
    h.collect({top});
    EXPECT_EQ(h.names(), (Names{"bottom.txt"}));
    // top counts as depth 1, so the bottom file is at depth 2301.
    EXPECT_EQ(h.job.entries.at(0).depth, levels + 1);
    // Each level adds "/abc", four characters: top plus 9200.
    EXPECT_EQ(h.folderTextOf(0).size(), top.size() + 4 * levels);
    // Removed level by level: a path this long cannot be removed by name.
    ASSERT_EQ(::chdir(top.c_str()), 0);
    for (int i = 0; i < levels; ++i) ASSERT_EQ(::chdir("abc"), 0);
    ::unlink("bottom.txt");
    for (int i = 0; i < levels; ++i) {
        // Each step up removes the emptied folder below it.
        ASSERT_EQ(::chdir(".."), 0);
        ::rmdir("abc");
    }
    ASSERT_EQ(::chdir("/"), 0);
}

TEST(Run, MissingPathIsReportedAndTheOthersListed) {
    TempFolder t;
    const std::string file = t.file("one.txt", "1");
    Harness h;
    h.collect({t / "missing", file});
    EXPECT_EQ(h.names(), (Names{"one.txt"}));
    ASSERT_EQ(h.ui.messages.size(), 1u);
    // The message names the missing path; the real file is still listed.
    EXPECT_NE(h.ui.messages[0].text.find(t / "missing"), std::string::npos);
}

TEST(Run, NamedFilesKeepTheirOrderAndHiddenOnesAreLeftOut) {
    TempFolder t;
    const std::string b = t.file("x/b.html", "<title>Page</title>");
    const std::string a = t.file("y/a.txt", "1");
    const std::string hidden = t.file("y/.h", "1");
    Harness h;
    h.collect({b, hidden, a});
    // Named files keep the given order, b before a, and the hidden one is dropped.
    EXPECT_EQ(h.names(), (Names{"b.html", "a.txt"}));
    // A named file has depth 1, and its parent folder is its folder text.
    EXPECT_EQ(h.job.entries[0].depth, 1);
    EXPECT_EQ(h.folderTextOf(0), t / "x");
    EXPECT_EQ(test::toUtf8(h.job.entries[0].title), "page");
    EXPECT_EQ(h.job.nameColumnWidth, 16);
    // With relative paths, the folder text is empty and the link is the bare name.
    h.settings().relativePaths = 1;
    h.collect({b});
    EXPECT_EQ(h.folderTextOf(0), "");
    EXPECT_EQ(test::toUtf8(h.job.linkPath(h.job.entries[0])), "b.html");
}

TEST(Run, DropAsksForTheCapacityOfItsLastItem) {
    TempFolder t;
    const std::string a = t.file("a.txt", "1");
    const std::string b = t.file("sub/b.txt", "1");
    Harness h;
    h.collect({a, b}, RunStart::Drop);
    EXPECT_EQ(h.job.capacityRequested, 0);
    h.settings().capacityEnabled = 1;
    // Capacity is requested only for a drop with capacityEnabled, and the drive recorded is the
    // path of the last dropped item, b.
    h.collect({a, b}, RunStart::Drop);
    EXPECT_EQ(h.job.capacityRequested, 1);
    EXPECT_EQ(h.job.capacityDrive, b);
    h.collect({a, b}, RunStart::CommandLine);  // never on the command line
    EXPECT_EQ(h.job.capacityRequested, 0);
}

TEST(Run, LongNamesWidenTheNameColumn) {
    TempFolder t;
    const std::string name(30, 'n');
    t.file("d/s/" + name, "");
    const std::string named = t.file(name + "x", "");
    Harness h;
    h.collect({t / "d", named});
    EXPECT_EQ(h.job.nameColumnWidth,
              34);  // 4 * 2 - 4 + 30 for the walked file, 31 + 2 for the named
}

}  // namespace
}  // namespace kartevo
