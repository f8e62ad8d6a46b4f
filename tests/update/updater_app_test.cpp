// The command line of `update`, the up1/up2 replacement steps and the terminal's answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "update/terminal_front.h"
#include "update/update_texts.h"
#include "update/updater_app.h"
#include "update_test_support.h"

namespace kartevo::update {
namespace {

using StartMode = UpdaterApp::StartMode;

class StartModeTest
    : public ::testing::TestWithParam<std::pair<std::vector<std::string>, StartMode>> {};

TEST_P(StartModeTest, ArgumentsAreComparedWholeAndExactly) {
    EXPECT_EQ(UpdaterApp::startMode(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(
    Table, StartModeTest,
    ::testing::Values(std::pair{std::vector<std::string>{}, StartMode::Window},
                      std::pair{std::vector<std::string>{"list"}, StartMode::List},
                      std::pair{std::vector<std::string>{"List"}, StartMode::Window},
                      std::pair{std::vector<std::string>{"list", "x"}, StartMode::Window},
                      std::pair{std::vector<std::string>{" list"}, StartMode::Window},
                      std::pair{std::vector<std::string>{"up1"}, StartMode::Up1},
                      std::pair{std::vector<std::string>{"up2"}, StartMode::Up2},
                      std::pair{std::vector<std::string>{"UP2"}, StartMode::Window},
                      std::pair{std::vector<std::string>{"up3"}, StartMode::Window}));

class RecordingStarter : public ProcessStarter {
  public:
    bool start(const std::string& program, const std::vector<std::string>& args) override {
        started.push_back({program, args});
        return true;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
};

class RecordingSleeper : public Sleeper {
  public:
    void sleepFor(std::chrono::milliseconds duration) override { slept.push_back(duration); }
    std::vector<std::chrono::milliseconds> slept;
};

class ChainTest : public ::testing::Test {
  protected:
    test::TempDir folder;
    FileOpsPosix files;
    RecordingStarter starter;
    RecordingSleeper sleeper;
    UpdaterApp app{folder.path(), {files, starter, sleeper}, {}};
};

TEST_F(ChainTest, EndOfRunStartsTheNewCopyWithUp1) {
    EXPECT_TRUE(app.startReplacement());
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].first, folder / "_update");
    EXPECT_EQ(starter.started[0].second, std::vector<std::string>{"up1"});
}

TEST_F(ChainTest, Up1PutsAnExecutableCopyInPlaceAndStartsUp2) {
    test::writeFile(folder / "update", "old");
    test::writeFile(folder / "_update", "new");
    EXPECT_TRUE(app.runUp1());
    EXPECT_EQ(test::readFile(folder / "update"), "new");
    struct stat info {};
    ASSERT_EQ(::stat((folder / "update").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0755u);
    EXPECT_EQ(sleeper.slept,
              std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(1000)});
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].first, folder / "update");
    EXPECT_EQ(starter.started[0].second, std::vector<std::string>{"up2"});
}

TEST_F(ChainTest, Up1WithoutTheNewCopyKeepsTheOldUpdater) {
    test::writeFile(folder / "update", "old");
    EXPECT_FALSE(app.runUp1());
    EXPECT_EQ(test::readFile(folder / "update"), "old");
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(ChainTest, Up2RemovesTheNewCopyReportsAndStartsTheUpdater) {
    test::writeFile(folder / "update", "new");
    test::writeFile(folder / "_update", "new");
    std::vector<std::string> reports;
    app.runUp2([&](const std::string& text) { reports.push_back(text); });
    EXPECT_FALSE(test::exists(folder / "_update"));
    EXPECT_EQ(reports, std::vector<std::string>{texts::kUpdaterReplaced});
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].first, folder / "update");
    EXPECT_TRUE(starter.started[0].second.empty());
}

class TerminalAnswerTest : public ::testing::TestWithParam<std::pair<const char*, bool>> {};

TEST_P(TerminalAnswerTest, YesOnlyForYOrYesInAnyCase) {
    EXPECT_EQ(TerminalUi::isYes(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Table, TerminalAnswerTest,
                         ::testing::Values(std::pair{"y", true}, std::pair{"Y", true},
                                           std::pair{"yes", true}, std::pair{"YeS\r", true},
                                           std::pair{"", false}, std::pair{"n", false},
                                           std::pair{"yess", false}, std::pair{"はい", false}));

TEST(TerminalUi, WithoutATerminalTheAnswerIsNo) {
    test::TempDir folder;
    std::FILE* out = std::fopen((folder / "out").c_str(), "w+");
    std::FILE* in = std::fopen((folder / "in").c_str(), "w+");
    std::fputs("y\n", in);
    std::rewind(in);
    TerminalUi ui(out, in, false);
    EXPECT_FALSE(ui.askYesNo("質問", "Kartevo Update"));
    TerminalUi terminal(out, in, true);
    EXPECT_TRUE(terminal.askYesNo("質問", "Kartevo Update"));
    std::fclose(out);
    std::fclose(in);
    EXPECT_EQ(test::readFile(folder / "out"),
              "[Kartevo Update] 質問 (y/n) n\n[Kartevo Update] 質問 (y/n) ");
}

}  // namespace
}  // namespace kartevo::update
