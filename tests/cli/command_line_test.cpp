/*
 * Pins the command-line parser's rules by example. Switch letters work in either case after / or
 * -. Values come attached after one skipped character or, for -C, from the next token. Switches
 * count only before the first path, and the number of paths is capped. It also checks the
 * terminal's yes answers and both forms of the progress line.
 */
#include <gtest/gtest.h>

#include "cli/command_line.h"
#include "cli/terminal_interaction.h"

namespace kartevo {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, SwitchesWithValuesInEveryForm) {
    const CommandLine c =
        parseCommandLine({"/O:out", "-f:x.txt", "-C", "ff0000", "/H", "/p:12abc", "dir"});
    EXPECT_EQ(c.outputFolder, "out");
    EXPECT_EQ(c.outputFileName, "x.txt");
    EXPECT_EQ(c.backColor, "ff0000");
    // Only the leading digits of "12abc" count.
    EXPECT_EQ(c.profile, 12);
    EXPECT_FALSE(c.pickProfile);
    EXPECT_EQ(c.paths, Args{"dir"});
}

TEST(CommandLine, TheCharacterAfterTheLetterIsSkippedWhateverItIs) {
    const CommandLine c = parseCommandLine({"-Oxdir", "-P7", "-Hanything", "d"});
    EXPECT_EQ(c.outputFolder, "dir");
    EXPECT_EQ(c.profile, 0);  // "7" was the skipped character: no digits give profile 0
    EXPECT_EQ(c.paths, Args{"d"});
}

TEST(CommandLine, SwitchesOnlyBeforeTheFirstPath) {
    EXPECT_EQ(parseCommandLine({"dir", "-F:x.txt"}).paths, (Args{"dir", "-F:x.txt"}));
    // The file name stays unset, not empty, when its switch follows a path.
    EXPECT_FALSE(parseCommandLine({"dir", "-F:x.txt"}).outputFileName);
}

TEST(CommandLine, SlashTokensThatAreNoSwitchAreAbsolutePaths) {
    EXPECT_EQ(parseCommandLine({"/Z", "/home/u"}).paths, (Args{"/Z", "/home/u"}));
    // An absolute path that begins with a switch letter, such as /o/x, is still a path.
    EXPECT_EQ(parseCommandLine({"/o/x"}).paths, Args{"/o/x"});
    EXPECT_EQ(parseCommandLine({"/"}).paths, Args{"/"});
}

TEST(CommandLine, DashFollowedByAnotherCharacterStartsThePaths) {
    // The dash is dropped and the rest becomes the first path.
    EXPECT_EQ(parseCommandLine({"-Z", "dir"}).paths, (Args{"Z", "dir"}));
    // A lone dash and a double dash give no path at all.
    EXPECT_EQ(parseCommandLine({"-", "--", "dir"}).paths, Args{"dir"});
}

TEST(CommandLine, PickerUsageAndSaveDialog) {
    EXPECT_TRUE(parseCommandLine({"-P"}).pickProfile);
    // A bare /P before a path still asks for the picker.
    EXPECT_TRUE(parseCommandLine({"/P", "dir"}).pickProfile);
    EXPECT_TRUE(parseCommandLine({"-?", "dir"}).usage);
    EXPECT_TRUE(parseCommandLine({"/?"}).usage);
    const CommandLine s = parseCommandLine({"/S"});
    EXPECT_TRUE(s.showSaveDialog);
    EXPECT_TRUE(s.paths.empty());
    EXPECT_EQ(parseCommandLine({"-O"}).outputFolder, "");  // the switch was the last item
}

TEST(CommandLine, EmptyPathsAndTheLimitOfPaths) {
    EXPECT_EQ(parseCommandLine({"dir", ""}).paths, (Args{"dir", ""}));
    Args many(10001, "p");
    many[10000] = "last";
    const CommandLine c = parseCommandLine(many);
    // Only the first 10000 paths are kept; the 10001st is dropped.
    EXPECT_EQ(c.paths.size(), 10000u);
    EXPECT_EQ(c.paths.back(), "p");
}

TEST(TerminalInteraction, YesAnswers) {
    // Blanks around the answer and letter case do not matter.
    for (const char* yes : {"y", "Y", "yes", "YES ", " Yes", "はい"})
        EXPECT_TRUE(TerminalInteraction::isYes(yes)) << yes;
    // A longer word that merely starts with yes is refused.
    for (const char* no : {"", "n", "no", "yess", "ok"})
        EXPECT_FALSE(TerminalInteraction::isYes(no)) << no;
}

TEST(ProgressLine, CountingAndStoring) {
    ProgressView p;
    p.entryCount = 12;
    EXPECT_EQ(progressLine(p), u"ファイル数獲得中... 12");
    p.expectedCount = 101;
    p.entryCount = 50;
    // With an expected count, the line shows a percentage with two decimals and both counts; 50 of
    // 101 is pinned as 50.00%.
    EXPECT_EQ(progressLine(p), u"処理中 50.00% (50/101)");
    p.expectedCount = 1;
    // A count beyond the expected one shows 100.00%.
    EXPECT_EQ(progressLine(p), u"処理中 100.00% (50/1)");
}

}  // namespace
}  // namespace kartevo
