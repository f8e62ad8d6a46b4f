// The whole-drive run lists one file system: folders where another file system is mounted
// are not entered. The other runs cross into them as before.
#include <gtest/gtest.h>

#include "support/harness.h"

namespace kartevo {
namespace {

using test::Harness;
using test::TempFolder;
using Names = std::vector<std::string>;

struct MountCase {
    const char* name;
    RunStart start;
    Names expected;
};

class WholeDriveWalk : public ::testing::TestWithParam<MountCase> {
  protected:
    void SetUp() override {
        t.file("drive/a.txt", "a");
        t.file("drive/sub/b.txt", "bb");
        t.file("drive/mnt/c.txt", "ccc");
        t.file("drive/mnt/deep/d.txt", "dddd");
        t.file("drive/sub/e.txt", "e");
        h.fs.otherDeviceFolders = {"mnt"};
    }
    TempFolder t;
    Harness h;
};

TEST_P(WholeDriveWalk, StaysOnItsFileSystem) {
    h.collect({t / "drive"}, GetParam().start);
    EXPECT_EQ(h.names(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, WholeDriveWalk,
    ::testing::Values(MountCase{"WholeDrive", RunStart::WholeDrive, {"a.txt", "b.txt", "e.txt"}},
                      MountCase{"MultiFolder",
                                RunStart::MultiFolder,
                                {"a.txt", "c.txt", "d.txt", "b.txt", "e.txt"}}),
    [](const auto& param) { return std::string(param.param.name); });

// A mount point that is gone or cannot be entered yields no entry and no crash.
TEST(WholeDriveRoot, ThatCannotBeEnteredGivesNothing) {
    TempFolder t;
    Harness h;
    t.folder("locked");
    h.fs.unreadableFolders = {"locked"};
    h.collect({t / "gone"}, RunStart::WholeDrive);
    EXPECT_TRUE(h.names().empty());
    h.collect({t / "locked"}, RunStart::WholeDrive);
    EXPECT_TRUE(h.names().empty());
}

}  // namespace
}  // namespace kartevo
