// A bare -P: the profile chosen on the terminal, or none (status 0 and a line on stderr).
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "cli/profile_picker_terminal.h"
#include "cli/run_command_line.h"
#include "platform/clock.h"
#include "platform/volumes.h"
#include "settings/startup_load.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

// A stream over `text` (or an empty one), read back with `text()` when written.
class MemoryStream {
  public:
    // The stream is a temporary file: the content is written and the position rewound, so the code
    // under test reads it from the start.
    explicit MemoryStream(const std::string& content = "") {
        file_ = std::tmpfile();
        std::fputs(content.c_str(), file_);
        std::rewind(file_);
    }
    ~MemoryStream() { std::fclose(file_); }
    std::FILE* get() const { return file_; }
    // Flushes pending writes and rewinds, so the whole stream is returned from the beginning and
    // the position is left at its end.
    std::string text() const {
        std::fflush(file_);
        std::rewind(file_);
        std::string out;
        for (int c; (c = std::fgetc(file_)) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }

  private:
    std::FILE* file_;
};

// Two listed profiles, 0 and 3; the cases type 2 to ask for a number that is not listed.
const std::vector<ProfileRow> kRows{{0, u"無題", u"2021.05.15(Sat) 14:51:58"},
                                    {3, u"仕事", u"2021.05.16(Sun) 09:00:00"}};

struct PickCase {
    const char* name;
    std::string typed;
    bool terminal;
    // The expected pick, or nullopt when nothing may be chosen.
    std::optional<int> chosen;
};

class TerminalPickerTest : public ::testing::TestWithParam<PickCase> {};

TEST_P(TerminalPickerTest, TakesOnlyTheNumberOfAListedProfile) {
    const PickCase& c = GetParam();
    MemoryStream in(c.typed);
    MemoryStream out;
    EXPECT_EQ(pickProfileOnTerminal(kRows, in.get(), c.terminal, out.get()), c.chosen);
    // On a terminal the rows are printed tab-separated, one per line. Without a terminal nothing
    // is printed, and even a listed number is ignored.
    if (c.terminal) {
        EXPECT_NE(out.text().find("3\t仕事\t2021.05.16(Sun) 09:00:00\n"), std::string::npos)
            << out.text();
    } else {
        EXPECT_EQ(out.text(), "");
    }
}

// Blanks around the number and a missing line end are accepted. Words, trailing characters, huge
// or negative numbers, an empty line and the end of input all pick nothing.
INSTANTIATE_TEST_SUITE_P(Answers, TerminalPickerTest,
                         ::testing::Values(PickCase{"Listed", "3\n", true, 3},
                                           PickCase{"ListedWithBlanks", "  0 \n", true, 0},
                                           PickCase{"WithoutLineEnd", "3", true, 3},
                                           PickCase{"NotListed", "2\n", true, std::nullopt},
                                           PickCase{"Words", "仕事\n", true, std::nullopt},
                                           PickCase{"NumberAndMore", "3x\n", true, std::nullopt},
                                           PickCase{"Huge", "99999999999999\n", true, std::nullopt},
                                           PickCase{"Negative", "-3\n", true, std::nullopt},
                                           PickCase{"EmptyLine", "\n", true, std::nullopt},
                                           PickCase{"InputEnds", "", true, std::nullopt},
                                           PickCase{"NoTerminal", "3\n", false, std::nullopt}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TerminalPicker, NoProfilesAsksNothing) {
    MemoryStream in("0\n");
    MemoryStream out;
    // With no rows, even a typed 0 picks nothing.
    EXPECT_EQ(pickProfileOnTerminal({}, in.get(), true, out.get()), std::nullopt);
}

class QuietInteraction : public Interaction {
  public:
    void showMessage(std::u16string_view text, std::u16string_view, MessageIcon) override {
        messages.emplace_back(text);
    }
    // Messages are kept for inspection, and every yes/no question is answered no.
    bool askYesNo(std::u16string_view, std::u16string_view) override { return false; }
    std::vector<std::u16string> messages;
};

class NullVolumes : public Volumes {
  public:
    // Labels are empty and no capacity is ever known, so the run needs no real volumes.
    std::optional<std::u16string> label(const std::string&) override { return u""; }
    std::u16string labelOfDevice(uint64_t) override { return u""; }
    std::optional<Capacity> capacity(const std::string&) override { return std::nullopt; }
};

// The whole run with a bare -P: the picked profile's settings make the list.
class PickedRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // startupLoad fills the record from the settings in the temporary folder; the record is
        // then changed and saved as profile 2.
        SettingsFiles files(fs, folder.path());
        auto record = std::make_unique<SettingsBlock>();
        AppState state{};
        startupLoad(files, clock.now(), u"/prog", *record, state);
        // Profile 2 lists into its own folder.
        setFieldText(record->lastOutputFolder, test::toUtf16(folder.folder("two")));
        setFieldText(record->lastOutputFile, u"list.txt");
        files.saveSettings(2, *record, clock.now());
        ProfileRecord none{};
        // Appends the raw bytes of two zero-filled ProfileRecord values to the profile index file;
        // the tests expect profiles 0 and 2 to be offered.
        test::writeFile(files.profileIndexFileName(),
                        test::readFile(files.profileIndexFileName()) +
                            std::string(reinterpret_cast<char*>(&none), sizeof none) +
                            std::string(reinterpret_cast<char*>(&none), sizeof none));
        // The saved state names 2 as the last profile used; currentProfile is left as startupLoad
        // set it.
        state.lastProfileNumber = 2;
        files.saveAppState(state);
        // The one file in the folder the run lists.
        folder.file("tree/a.txt", "abc");
    }
    int run(std::optional<int> answer) {
        CommandLineEnvironment env{
            fs, volumes, ui, clock, folder.path(), folder.path(), folder.path(), folder / "lock"};
        env.errors = errors.get();
        // Records each profile number offered and answers with the case's choice instead of
        // reading a terminal.
        env.pickProfile = [this, answer](const std::vector<ProfileRow>& rows) {
            for (const auto& row : rows) offered.push_back(row.number);
            return answer;
        };
        // A bare -P followed by the folder to list.
        return RunCommandLine({"-P", folder / "tree"}, env);
    }

    test::TempFolder folder;
    FileSystemPosix fs;
    NullVolumes volumes;
    QuietInteraction ui;
    SystemClock clock;
    MemoryStream errors;
    std::vector<int> offered;
};

TEST_F(PickedRunTest, AChosenProfileMakesTheList) {
    EXPECT_EQ(run(2), 0);
    // Only profiles 0 and 2 are offered.
    EXPECT_EQ(offered, (std::vector<int>{0, 2}));
    // The list goes to profile 2's folder and file name; the error text is printed if it is
    // missing.
    EXPECT_TRUE(test::exists(folder / "two/list.txt")) << errors.text();
    EXPECT_EQ(errors.text(), "");
    // The profile in use stays as it was.
    SettingsFiles files(fs, folder.path());
    AppState state{};
    files.loadAppState(state);
    // Picking a profile for one run leaves the saved current profile unchanged.
    EXPECT_EQ(state.currentProfile, 0);
}

TEST_F(PickedRunTest, NoChoiceEndsWithStatusZeroAndSaysSo) {
    // Choosing nothing is not an error: status 0, the message on the error stream, and no list
    // written.
    EXPECT_EQ(run(std::nullopt), 0);
    EXPECT_EQ(errors.text(), noProfileChosenText());
    EXPECT_FALSE(test::exists(folder / "two/list.txt"));
}

}  // namespace
}  // namespace kartevo
