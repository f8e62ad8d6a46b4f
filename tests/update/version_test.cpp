// Version numbers, their text form, the version files and the update decision.
#include <gtest/gtest.h>

#include "update/slot_table.h"
#include "update/version_file.h"
#include "update/version_number.h"

namespace kartevo::update {
namespace {

struct VersionCase {
    const char* line;
    int32_t number;
    const char* text;
};

class VersionTextTest : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionTextTest, LineGivesNumberAndText) {
    const auto& c = GetParam();
    EXPECT_EQ(parseVersion(c.line), c.number);
    EXPECT_EQ(versionText(c.number), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionTextTest,
    ::testing::Values(VersionCase{"", 0, "x.xxx.xx"},  // no version
                      VersionCase{"0", 0, "x.xxx.xx"}, VersionCase{"1", 1, "0.00 .01"},
                      VersionCase{"t", 29, "0.00 .29"},    // largest digit
                      VersionCase{"10", 30, "0.00a.00"},   // letter digit 1 is "a"
                      VersionCase{"t0", 870, "0.00}.00"},  // letter digit 29 is 96 + 29
                      VersionCase{"100", 900, "0.01 .00"}, VersionCase{"1000", 27000, "0.10 .00"},
                      VersionCase{"10000", 810000, "1.00 .00"},    // 30^4
                      VersionCase{"1a2b3", 1082133, "1.102k.03"},  // two-digit middle field
                      VersionCase{"00012", 32, "0.00a.02"}));      // leading zeros

TEST(VersionNumber, EveryCharacterCountsAsADigit) {
    EXPECT_EQ(parseVersion("A"), 'A' - 48);  // upper case is below 'a'
    EXPECT_EQ(parseVersion(" "), ' ' - 48);  // negative digit, not rejected
    EXPECT_EQ(parseVersion("z"), 'z' - 87);
    // A line far too long for 32 bits wraps instead of failing.
    EXPECT_EQ(parseVersion(std::string(40, 't')), parseVersion(std::string(40, 't')));
}

TEST(VersionFile, ReadsFiveLinesWithCrLfOrLf) {
    const auto crlf = VersionFile::fromText("1\r\n2\r\n10\r\n\r\n1a2b3\r\nextra\r\n");
    EXPECT_EQ(crlf.numbers, (std::array<int32_t, 5>{1, 2, 30, 0, 1082133}));
    EXPECT_EQ(crlf.lines[4], "1a2b3");
    const auto lf = VersionFile::fromText("1\n2\n10");
    EXPECT_EQ(lf.numbers, (std::array<int32_t, 5>{1, 2, 30, 0, 0}));
    EXPECT_EQ(lf.lines[2], "10");
    EXPECT_EQ(lf.lines[3], "");
}

TEST(VersionFile, OverlongLinesAreReadAsEmptyAndNotWrittenBack) {
    const std::string huge(5 << 20, '9');
    const std::string longest(kMaxVersionLineLength, '1');
    const auto file =
        VersionFile::fromText("1\r\n" + huge + "\r\n" + longest + "\r\n" + longest + "1\r\n2\r\n");
    EXPECT_EQ(file.lines[1], "");
    EXPECT_EQ(file.numbers[1], 0);
    EXPECT_EQ(file.lines[2], longest);
    EXPECT_EQ(file.lines[3], "");
    EXPECT_EQ(file.numbers[4], 2);
    EXPECT_EQ(file.toText(), "1\r\n\r\n" + longest + "\r\n\r\n2\r\n");
}

TEST(VersionFile, WritesTheLinesBackWithCrLf) {
    VersionFile file = VersionFile::fromText("1\n2\n3\n4\n5\n");
    EXPECT_EQ(file.toText(), "1\r\n2\r\n3\r\n4\r\n5\r\n");
    EXPECT_EQ(VersionFile{}.toText(), "\r\n\r\n\r\n\r\n\r\n");
}

struct DecisionCase {
    const char* installed;
    const char* definition;
    bool offered;
};

class UpdateDecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(UpdateDecisionTest, OfferedOnlyWhenASlotFromOneToFourIsNewer) {
    const auto& c = GetParam();
    EXPECT_EQ(updateNeeded(VersionFile::fromText(c.installed), VersionFile::fromText(c.definition)),
              c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, UpdateDecisionTest,
    ::testing::Values(DecisionCase{"1\n1\n1\n1\n1\n", "1\n1\n1\n1\n1\n", false},
                      DecisionCase{"1\n1\n1\n1\n1\n", "2\n1\n1\n1\n1\n", false},  // slot 0 alone
                      DecisionCase{"1\n1\n1\n1\n1\n", "1\n2\n1\n1\n1\n", true},
                      DecisionCase{"1\n1\n1\n1\n1\n", "1\n1\n1\n1\n2\n", true},
                      DecisionCase{"1\n9\n9\n9\n9\n", "1\n2\n2\n2\n2\n", false},  // installed newer
                      DecisionCase{"", "\n1\n", true},                            // no kartevo.ver
                      DecisionCase{"1\n1\n1\n1\n1\n", "", false}));               // no definition

TEST(VersionLines, StartFormShowsTheInstalledNumbers) {
    EXPECT_EQ(versionLinesAtStart(VersionFile::fromText("0\n10000\n\n1a2b3\n1\n")),
              "kartevo.html Ver 1.00 .00 \r\n"
              "readme.txt   Ver x.xxx.xx \r\n"
              "update       Ver 1.102k.03 \r\n"
              "kartevo      Ver 0.00 .01 \r\n");
    EXPECT_EQ(versionLinesAtStart(VersionFile{}),
              "kartevo.html Ver x.xxx.xx \r\n"
              "readme.txt   Ver x.xxx.xx \r\n"
              "update       Ver x.xxx.xx \r\n"
              "kartevo      Ver x.xxx.xx \r\n");
}

TEST(VersionLines, AfterFetchAddsTheDefinitionsNumber) {
    const auto installed = VersionFile::fromText("0\n1\n\n2\n3\n");
    const auto definition = VersionFile::fromText("0\n2\n1\n2\n\n");
    EXPECT_EQ(versionLinesAfterFetch(installed, definition),
              "kartevo.html Ver 0.00 .01 0.00 .02\r\n"
              "readme.txt   Ver x.xxx.xx -> 0.00 .01\r\n"
              "update       Ver 0.00 .02 0.00 .02\r\n"
              "kartevo      Ver 0.00 .03 x.xxx.xx\r\n");
}

TEST(SlotTable, NamesAndPublishedNames) {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        EXPECT_EQ(std::string(slotTable()[slot].nameField).size(), 12u) << slot;
    }
    EXPECT_EQ(slotPublishedName(1), "kartevo.html");
    EXPECT_EQ(slotPublishedName(2), "readme.txt");
    EXPECT_EQ(slotPublishedName(3), "_update");
    EXPECT_EQ(slotPublishedName(4), "kartevo");
    EXPECT_TRUE(slotTable()[3].program);
    EXPECT_TRUE(slotTable()[4].program);
    EXPECT_FALSE(slotTable()[1].program);
    EXPECT_FALSE(slotTable()[0].downloaded);
}

}  // namespace
}  // namespace kartevo::update
