/*
 * Tests the POSIX file system layer, the Linux volume queries, the flock-based instance lock and
 * path resolution against real temporary folders. Each test builds its own TempFolder, makes
 * regular files, folders, symlinks, FIFOs or device nodes with raw system calls, then checks the
 * result through FileSystemPosix, VolumesLinux, LockFlock or absolutePath. The output tests show
 * that createOutput and openExistingOutput write to a side file that takes the target's place only
 * on finish(). Dropping the output without finish() leaves the target untouched and no temporary
 * behind. The FIFO cases show that each opening call tried refuses a FIFO, directly or through a
 * link, without blocking.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/volumes.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

using test::TempFolder;

// The folder holds four entries of four kinds. Sorting by name gives fifo, link, plain.txt, sub,
// so index 1 is the symlink, 2 the file and 3 the folder. The size check of 4 shows that "." and
// ".." are not reported.
TEST(FileSystemPosix, ReadsEntriesWithTheirKinds) {
    TempFolder t;
    t.file("plain.txt", "x");
    t.folder("sub");
    ASSERT_EQ(::symlink("plain.txt", (t / "link").c_str()), 0);
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    FileSystemPosix fs;
    UniqueFd fd = fs.openFolder(FileSystem::kCurrentFolder, t.path(), true);
    ASSERT_TRUE(fd.valid());
    std::vector<DirEntry> entries;
    ASSERT_TRUE(fs.readFolder(fd.get(), entries));
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.name < b.name; });
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, "fifo");
    EXPECT_EQ(entries[0].kind, EntryKind::Special);
    EXPECT_EQ(entries[1].kind, EntryKind::Symlink);
    EXPECT_EQ(entries[2].kind, EntryKind::File);
    EXPECT_EQ(entries[3].kind, EntryKind::Folder);
}

// The link has a page-like name but leads to the FIFO. It is refused too, so the check goes by
// what the path resolves to, not by its name.
TEST(FileSystemPosix, NeverOpensFifosForReading) {
    TempFolder t;
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo", (t / "to-fifo.htm").c_str()), 0);
    FileSystemPosix fs;
    // Opening a FIFO for reading would block until a writer comes; these return at once.
    EXPECT_FALSE(fs.openForReading(FileSystem::kCurrentFolder, t / "fifo").valid());
    EXPECT_FALSE(fs.openForReading(FileSystem::kCurrentFolder, t / "to-fifo.htm").valid());
    EXPECT_TRUE(fs.openForReading(FileSystem::kCurrentFolder, t.file("f.txt", "x")).valid());
}

// While the output is open the target still reads "old list", so writes go to a separate file
// until finish().
TEST(FileSystemPosix, NewFileReplacesTheOldOnlyWhenFinished) {
    TempFolder t;
    const std::string path = t.file("list.txt", "old list");
    FileSystemPosix fs;
    {
        auto file = fs.createOutput(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->write("new", 3));
        EXPECT_EQ(test::readFile(path), "old list");
        // Dropped without finish(): the old file stays and no temporary file is left.
    }
    EXPECT_EQ(test::readFile(path), "old list");
    auto file = fs.createOutput(path);
    ASSERT_TRUE(file->write("new list", 8));
    ASSERT_TRUE(file->finish());
    EXPECT_EQ(test::readFile(path), "new list");
    // After finish() only list.txt is in the folder, so the side file did not remain beside the
    // target.
    EXPECT_EQ(test::folderNames(t.path()), std::vector<std::string>{"list.txt"});
}

// Writing through a link changes the link's target, not the link. lstat shows the link is still a
// link, and the target keeps its 0640 mode rather than taking a new file's default mode.
TEST(FileSystemPosix, NewFileKeepsTheModeAndFollowsALink) {
    TempFolder t;
    const std::string target = t.file("real.txt", "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(::symlink("real.txt", (t / "link.txt").c_str()), 0);
    FileSystemPosix fs;
    EXPECT_TRUE(writeFileAtomically(fs, t / "link.txt", "new", 3));
    struct stat st {};
    ASSERT_EQ(::lstat((t / "link.txt").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(test::readFile(target), "new");
}

TEST(FileSystemPosix, CannotCreateOverAFolder) {
    TempFolder t;
    FileSystemPosix fs;
    // createOutput refuses a folder as destination, and openExistingOutput needs the file to exist
    // already; both answer nullptr.
    EXPECT_EQ(fs.createOutput(t.folder("sub")), nullptr);
    EXPECT_EQ(fs.openExistingOutput(t / "missing.txt"), nullptr);
}

class SpecialDestination : public ::testing::TestWithParam<const char*> {};

// A FIFO (or a link to one) as the list file: refused at once, never opened to block until a
// reader comes, and left as it is.
TEST_P(SpecialDestination, IsRefusedWithoutBlocking) {
    TempFolder t;
    ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("fifo", (t / "to-fifo").c_str()), 0);
    FileSystemPosix fs;
    const std::string path = t / GetParam();
    EXPECT_EQ(fs.createOutput(path), nullptr);
    EXPECT_EQ(fs.openExistingOutput(path), nullptr);
    EXPECT_FALSE(writeFileAtomically(fs, path, "x", 1));
    EXPECT_FALSE(openRegularFileForReading(FileSystem::kCurrentFolder, path).valid());
    struct stat st {};
    // stat follows the link, so for both parameters this checks that the FIFO itself is still
    // there and was not replaced by a regular file.
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Paths, SpecialDestination, ::testing::Values("fifo", "to-fifo"));

TEST(FileSystemPosix, ExistingFileChangesOnlyWhenFinished) {
    TempFolder t;
    const std::string path = t.file("list.txt", "old list");
    ::chmod(path.c_str(), 0640);
    FileSystemPosix fs;
    {
        auto file = fs.openExistingOutput(path);
        ASSERT_TRUE(file);
        // length() reports the existing 8 bytes of "old list", and seeking to 8 places the write
        // after them, as an append.
        EXPECT_EQ(file->length(), 8);
        ASSERT_TRUE(file->seek(8));
        ASSERT_TRUE(file->write(" + more", 7));
        EXPECT_EQ(test::readFile(path), "old list");
        // Dropped without finish() (a failed write): the old file stays whole.
    }
    EXPECT_EQ(test::readFile(path), "old list");
    EXPECT_EQ(test::folderNames(t.path()), std::vector<std::string>{"list.txt"});
    auto file = fs.openExistingOutput(path);
    char head[3] = {};
    // readAt reads the old contents through the open output. An edit can therefore read before it
    // overwrites.
    ASSERT_TRUE(file->readAt(0, head, 3));
    EXPECT_EQ(std::string(head, 3), "old");
    ASSERT_TRUE(file->seek(0));
    // Overwriting only the first three bytes keeps the rest, giving "new list" after finish(). The
    // side file therefore starts as a full copy of the old one.
    ASSERT_TRUE(file->write("new", 3));
    ASSERT_TRUE(file->finish());
    EXPECT_EQ(test::readFile(path), "new list");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Temporaries are named "." + target + ".tmp" + pid + "-" + counter. A write to any file in the
// folder removes those whose pid names an ended process, here the reaped child. The one carrying
// getppid(), a live process, stays, as do names off the pattern: ".notes.tmp" has no pid and
// ".x.tmp12-ab" has no numeric counter.
TEST(FileSystemPosix, TemporariesOfEndedProcessesAreRemovedByTheNextWrite) {
    TempFolder t;
    // A process that has ended: its id is free until the system hands it out again.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    int status = 0;
    // Reaping the child matters because an unreaped zombie still holds its process id.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string ended = ".list.txt.tmp" + std::to_string(child) + "-0";
    const std::string running = ".list.txt.tmp" + std::to_string(::getppid()) + "-3";
    t.file(ended, "left by a killed run");
    t.file(running, "still being written");
    t.file(".notes.tmp", "not ours");
    t.file(".x.tmp12-ab", "not ours either");
    FileSystemPosix fs;
    ASSERT_TRUE(writeFileAtomically(fs, t / "other.txt", "x", 1));
    EXPECT_EQ(test::folderNames(t.path()),
              (std::vector<std::string>{running, ".notes.tmp", ".x.tmp12-ab", "other.txt"}));
}

TEST(VolumesLinux, CapacityIsAllFreeBytesInSixtyFourBits) {
    VolumesLinux volumes;
    // capacity() returns an optional holding totalBytes and freeBytes, and it is empty for a path
    // that does not exist.
    const auto root = volumes.capacity("/");
    ASSERT_TRUE(root);
    EXPECT_GT(root->totalBytes, 0u);
    EXPECT_LE(root->freeBytes, root->totalBytes);
    EXPECT_FALSE(volumes.capacity("/no/such/folder"));
    // Containers and CI machines seldom have labels; only the shape of the answer is fixed.
    EXPECT_TRUE(volumes.label("/"));
    EXPECT_FALSE(volumes.label("/no/such/folder"));
}

// A label is found through the link named after it, which leads to the device of the file
// system; "\x20" in a link name stands for a space.
TEST(VolumesLinux, LabelFromTheByLabelLinks) {
    test::TempFolder t;
    struct stat st {};
    ASSERT_EQ(::stat(t.path().c_str(), &st), 0);
    // The block device node gets the device number of the temporary folder's file system, so the
    // label link leads to the same device as the queried path. Making device nodes needs
    // privileges, so the test is skipped otherwise.
    if (::mknod((t / "disk").c_str(), S_IFBLK | 0600, st.st_dev) != 0)
        GTEST_SKIP() << "no device nodes here";
    t.folder("by-label");
    // The C++ escape puts a literal backslash in the link name, "My\x20Disk", which the lookup
    // turns into "My Disk".
    ASSERT_EQ(::symlink((t / "disk").c_str(), (t / "by-label/My\\x20Disk").c_str()), 0);
    // A dangling link with another name is passed over without harming the lookup.
    ASSERT_EQ(::symlink("/nonexistent", (t / "by-label/Other").c_str()), 0);
    VolumesLinux volumes(t / "by-label");
    EXPECT_EQ(volumes.label(t.path()), u"My Disk");
    // A by-label folder that does not exist gives an empty label, not an absent one.
    EXPECT_EQ(VolumesLinux(t / "none").label(t.path()), u"");
}

TEST(LockFlock, AdmitsOneHolderAtATime) {
    TempFolder t;
    LockFlock first(t / "kartevo.lock");
    LockFlock second(t / "kartevo.lock");
    // flock locks belong to the open file, so a second LockFlock on the same file conflicts even
    // within one process until the first releases.
    EXPECT_TRUE(first.tryAcquire());
    EXPECT_FALSE(second.tryAcquire());
    first.release();
    EXPECT_TRUE(second.tryAcquire());
}

// A path to resolve, the folder it is resolved against, and the normalized absolute result.
struct PathCase {
    const char* path;
    const char* base;
    const char* expected;
};

class AbsolutePath : public ::testing::TestWithParam<PathCase> {};

TEST_P(AbsolutePath, ResolvesAgainstTheStartFolder) {
    EXPECT_EQ(absolutePath(GetParam().path, GetParam().base), GetParam().expected);
}

// A relative path is joined onto the base, while an absolute one ignores it. "." vanishes, ".."
// drops one component, and doubled or trailing slashes are removed. ".." stops at the root, so
// "../../.." from "/a" gives "/".
INSTANTIATE_TEST_SUITE_P(Paths, AbsolutePath,
                         ::testing::Values(PathCase{"docs", "/home/u", "/home/u/docs"},
                                           PathCase{".", "/home/u", "/home/u"},
                                           PathCase{"../x/./y/", "/home/u", "/home/x/y"},
                                           PathCase{"/abs//path/", "/home/u", "/abs/path"},
                                           PathCase{"/", "/home/u", "/"},
                                           PathCase{"../../..", "/a", "/"}));

}  // namespace
}  // namespace kartevo
