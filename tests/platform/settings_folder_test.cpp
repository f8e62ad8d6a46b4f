// Where the settings files go: beside the program in a copy of one's own, under the person's
// configuration folder in an installed copy (the marker `packaged` in the program folder).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "platform/program_folder.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

using test::TempFolder;

// Sets an environment variable for one test and puts the previous value back afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnvironment() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

enum class Marker { None, File, Folder };

struct SettingsFolderCase {
    const char* name;
    Marker marker;
    const char* configHome;  // XDG_CONFIG_HOME relative to the test's folder, or unset
    const char* expected;    // relative to the test's folder; "prog" is the program folder
};

class SettingsFolderTest : public ::testing::TestWithParam<SettingsFolderCase> {};

TEST_P(SettingsFolderTest, ChoosesThePlaceAndCreatesIt) {
    const auto& c = GetParam();
    TempFolder t;
    const std::string prog = t.folder("prog");
    t.folder("home");
    if (c.marker == Marker::File) t.file(std::string("prog/") + kPackagedMarker, "x");
    if (c.marker == Marker::Folder) t.folder(std::string("prog/") + kPackagedMarker);
    ScopedEnvironment home("HOME", (t / "home").c_str());
    ScopedEnvironment config("XDG_CONFIG_HOME",
                             c.configHome ? (t / c.configHome).c_str() : nullptr);

    EXPECT_EQ(isPackagedCopy(prog), c.marker == Marker::File);
    const std::string folder = settingsFolder(prog);
    EXPECT_EQ(folder, t / c.expected);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    if (folder != prog) {
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, SettingsFolderTest,
    ::testing::Values(SettingsFolderCase{"OwnCopy", Marker::None, "config", "prog"},
                      SettingsFolderCase{"InstalledCopy", Marker::File, "config", "config/kartevo"},
                      SettingsFolderCase{"ConfigHomeNotYetMade", Marker::File, "a/b/config",
                                         "a/b/config/kartevo"},
                      SettingsFolderCase{"InstalledCopyWithoutConfigHome", Marker::File, nullptr,
                                         "home/.config/kartevo"},
                      // Only a regular file marks an installed copy.
                      SettingsFolderCase{"MarkerNotAFile", Marker::Folder, "config", "prog"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace kartevo
