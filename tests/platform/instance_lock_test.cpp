// The single-instance lock: who holds it, and what happens when its file cannot be used.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>

#include "platform/instance_lock.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

using test::TempFolder;

// Sets an environment variable for the length of a test.
class ScopedVariable {
  public:
    // The previous value is recorded before it is overwritten. An unset variable leaves old_
    // empty, which tells the destructor to unset rather than restore.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(LockFlock, HeldElsewhereIsToldApartFromAFailure) {
    TempFolder t;
    LockFlock first(std::vector<std::string>{t / "kartevo.lock"});
    LockFlock second(std::vector<std::string>{t / "kartevo.lock"});
    EXPECT_EQ(first.acquire(), LockResult::Acquired);
    // The holder may call acquire() again and still gets Acquired.
    EXPECT_EQ(first.acquire(), LockResult::Acquired);
    // Contention is its own result, apart from Failed, and failure() stays empty because nothing
    // went wrong.
    EXPECT_EQ(second.acquire(), LockResult::HeldElsewhere);
    EXPECT_EQ(second.failure(), "");
    first.release();
    EXPECT_EQ(second.acquire(), LockResult::Acquired);
}

TEST(LockFlock, AFallbackIsNotTakenWhileTheNameIsHeld) {
    TempFolder t;
    LockFlock holder(std::vector<std::string>{t / "kartevo.lock"});
    ASSERT_EQ(holder.acquire(), LockResult::Acquired);
    LockFlock other(
        std::vector<std::string>{t / "kartevo.lock", t.folder("own") + "/kartevo.lock"});
    // Places are tried in order. When the first is held by another, acquire() stops with
    // HeldElsewhere instead of taking the fallback, and the fallback file is never made. Otherwise
    // two instances could each hold a different file and run at once.
    EXPECT_EQ(other.acquire(), LockResult::HeldElsewhere);
    EXPECT_FALSE(test::exists(t / "own/kartevo.lock"));
}

struct UnusableCase {
    // Also becomes the suffix of the generated test name.
    const char* name;
    // Spoils the place `lock` in the folder `folder`; false when this system cannot.
    std::function<bool(const TempFolder& folder, const std::string& lock)> spoil;
    const char* reason;  // part of the failure text
};

class UnusableLockFile : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableLockFile, IsAFailureThatSaysWhyAndFallsBackToTheUsersOwnFolder) {
    TempFolder t;
    // The lock sits in a subfolder so that some cases can spoil the folder rather than the file.
    const std::string place = t / "shared/kartevo.lock";
    t.folder("shared");
    if (!GetParam().spoil(t, place)) GTEST_SKIP() << "cannot be set up here";

    LockFlock alone(std::vector<std::string>{place});
    EXPECT_EQ(alone.acquire(), LockResult::Failed);
    // Streaming the failure text shows the whole message when the expected reason is missing from
    // it.
    EXPECT_NE(alone.failure().find(GetParam().reason), std::string::npos) << alone.failure();

    // The user's own folder is made (closed to others) and used instead.
    t.folder("home");
    const std::string own = t / "home/.cache/kartevo";
    // Neither .cache nor kartevo exists beforehand; acquire() makes both.
    LockFlock withFallback(std::vector<std::string>{place, own + "/kartevo.lock"});
    EXPECT_EQ(withFallback.acquire(), LockResult::Acquired);
    EXPECT_EQ(withFallback.path(), own + "/kartevo.lock");
    struct stat info {};
    ASSERT_EQ(::stat(own.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second instance goes the same way and finds the name taken.
    LockFlock second(std::vector<std::string>{place, own + "/kartevo.lock"});
    // The second instance finds the first place unusable as well, falls back to the same file, and
    // gets HeldElsewhere rather than Failed.
    EXPECT_EQ(second.acquire(), LockResult::HeldElsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnusableLockFile,
    ::testing::Values(UnusableCase{"SymbolicLink",
                                   [](const TempFolder& folder, const std::string& lock) {
                                       // The link leads to an existing file, so a lock that
                                       // followed the link would open that file.
                                       folder.file("victim", "keep");
                                       return ::symlink((folder / "victim").c_str(),
                                                        lock.c_str()) == 0;
                                   },
                                   "シンボリックリンク"},
                      UnusableCase{"AnotherUsersFile",
                                   [](const TempFolder&, const std::string& lock) {
                                       test::writeFile(lock, "");
                                       // Only root can give a file away; others skip this case.
                                       return ::chown(lock.c_str(), ::geteuid() + 1, ::getegid()) ==
                                              0;
                                   },
                                   "他のユーザーのファイル"},
                      UnusableCase{"Fifo",
                                   [](const TempFolder&, const std::string& lock) {
                                       return ::mkfifo(lock.c_str(), 0600) == 0;
                                   },
                                   "通常のファイルではありません"},
                      UnusableCase{"FolderOpenToEveryone",
                                   [](const TempFolder& folder, const std::string&) {
                                       // Mode 0777 lets every user write into the shared folder,
                                       // and the lock refuses such a folder.
                                       return ::chmod((folder / "shared").c_str(), 0777) == 0;
                                   },
                                   "他のユーザーのフォルダ"},
                      UnusableCase{"MissingFolder",
                                   [](const TempFolder& folder, const std::string&) {
                                       // A file where the folder should be: it can be neither used
                                       // nor made.
                                       ::rmdir((folder / "shared").c_str());
                                       // Here the reason checked is the folder's name, "shared",
                                       // which the failure text names.
                                       test::writeFile(folder / "shared", "");
                                       return true;
                                   },
                                   "shared"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(LockFlock, SymbolicLinkTargetIsLeftAlone) {
    TempFolder t;
    t.file("victim", "keep");
    ASSERT_EQ(::symlink((t / "victim").c_str(), (t / "kartevo.lock").c_str()), 0);
    LockFlock lock(std::vector<std::string>{t / "kartevo.lock"});
    EXPECT_EQ(lock.acquire(), LockResult::Failed);
    // The refused link's target keeps its content: nothing is written or truncated through the
    // link.
    EXPECT_EQ(test::readFile(t / "victim"), "keep");
}

// defaultPath() uses XDG_RUNTIME_DIR/kartevo.lock when that folder exists, and
// /tmp/kartevo-<uid>.lock otherwise. fallbackPaths() gives HOME/.cache/kartevo/kartevo.lock and
// then /tmp/kartevo-<uid>/kartevo.lock.
TEST(LockFlock, DefaultPlacePassesAMissingRuntimeFolderBy) {
    TempFolder t;
    const std::string uidLock = "/tmp/kartevo-" + std::to_string(::getuid()) + ".lock";
    {
        // Each variable is scoped in braces so it is restored before the next case sets it again.
        ScopedVariable runtime("XDG_RUNTIME_DIR", t.path());
        EXPECT_EQ(LockFlock::defaultPath(), t / "kartevo.lock");
    }
    {
        ScopedVariable runtime("XDG_RUNTIME_DIR", t / "missing");
        EXPECT_EQ(LockFlock::defaultPath(), uidLock);
    }
    // HOME stays set for the rest of the test, because fallbackPaths() reads it.
    ScopedVariable home("HOME", t / "home");
    const auto fallbacks = LockFlock::fallbackPaths();
    ASSERT_EQ(fallbacks.size(), 2u);
    EXPECT_EQ(fallbacks[0], t / "home/.cache/kartevo/kartevo.lock");
    EXPECT_EQ(fallbacks[1], "/tmp/kartevo-" + std::to_string(::getuid()) + "/kartevo.lock");
}

}  // namespace
}  // namespace kartevo
