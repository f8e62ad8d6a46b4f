/*
 * Checks FormatSize and FormatInfoSize against worked byte counts. Each SizeCase row is formatted
 * once with no flags and once with each of the three flags alone, so a row reads as one value's
 * text in plain, K, M and automatic form. The expectations show 1024-based units and comma
 * thousands separators. FormatSize cuts to two decimals, while FormatInfoSize rounds. A separate
 * test covers which flag wins and the optional running total that FormatSize adds each value to.
 */
#include <gtest/gtest.h>

#include "collect/size_text.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

// One worked value with its expected text under each mode; the texts are compared after conversion
// to UTF-8.
struct SizeCase {
    uint64_t value;
    const char* plain;
    const char* kb;
    const char* mb;
    const char* automatic;
};

class FormatSizeTable : public ::testing::TestWithParam<SizeCase> {};

TEST_P(FormatSizeTable, MatchesTheWorkedValues) {
    const SizeCase& c = GetParam();
    // Empty flags give the whole byte count with separators only, e.g. 1234567 becomes
    // "1,234,567".
    EXPECT_EQ(test::toUtf8(FormatSize(c.value, {})), c.plain);
    // The three booleans select, in order, K, M and automatic units, going by which expected text
    // each call is compared with.
    EXPECT_EQ(test::toUtf8(FormatSize(c.value, {true, false, false})), c.kb);
    EXPECT_EQ(test::toUtf8(FormatSize(c.value, {false, true, false})), c.mb);
    EXPECT_EQ(test::toUtf8(FormatSize(c.value, {false, false, true})), c.automatic);
}

// The rows trace the automatic switch. 999 stays in bytes, but 1000 becomes 0.97K, since 1000/1024
// = 0.9765 is cut to two decimals. 1023999/1024 = 999.999 stays 999.99K, while 1048576/1024 = 1024
// reaches 1000 and moves on to 1.00M.
INSTANTIATE_TEST_SUITE_P(
    WorkedValues, FormatSizeTable,
    ::testing::Values(SizeCase{0, "0", "0.00K", "0.00M", "0"},
                      SizeCase{999, "999", "0.97K", "0.00M", "999"},
                      SizeCase{1000, "1,000", "0.97K", "0.00M", "0.97K"},
                      SizeCase{1023, "1,023", "0.99K", "0.00M", "0.99K"},
                      SizeCase{1024, "1,024", "1.00K", "0.00M", "1.00K"},
                      SizeCase{1535, "1,535", "1.49K", "0.00M", "1.49K"},
                      SizeCase{1536, "1,536", "1.50K", "0.00M", "1.50K"},
                      SizeCase{1023999, "1,023,999", "999.99K", "0.97M", "999.99K"},
                      SizeCase{1048576, "1,048,576", "1,024.00K", "1.00M", "1.00M"},
                      SizeCase{1234567, "1,234,567", "1,205.63K", "1.17M", "1.17M"},
                      SizeCase{10737418240, "10,737,418,240", "10,485,760.00K", "10,240.00M",
                               "10.00G"}));

TEST(FormatSize, AutomaticWinsAndTheRunningTotalGrows) {
    uint64_t total = 10;
    // With all three flags set, automatic is chosen, and the total gets the value added: 10 + 1024
    // = 1034.
    EXPECT_EQ(test::toUtf8(FormatSize(1024, {true, true, true}, &total)), "1.00K");
    // K and M together give M; this call passes no total, so the total stays at 1034.
    EXPECT_EQ(test::toUtf8(FormatSize(1024, {true, true, false})), "0.00M");
    EXPECT_EQ(total, 1034u);
    EXPECT_EQ(test::toUtf8(FormatSize(uint64_t(5) << 40, {false, false, true})), "5.00T");
    // Beyond 1000 tebibytes there is no larger unit; the value stays in T.
    EXPECT_EQ(test::toUtf8(FormatSize(uint64_t(2000) << 40, {false, false, true})), "2,000.00T");
}

// Same flags as FormatSize, but the decimals are rounded: 1000/1024 = 0.9765 gives 0.98K where
// FormatSize shows 0.97K, and 1023999/1024 = 999.999 rounds up to 1,000.00K.
TEST(FormatInfoSize, RoundsTheDecimals) {
    EXPECT_EQ(test::toUtf8(FormatInfoSize(1000, {true, false, false})), "0.98K");
    EXPECT_EQ(test::toUtf8(FormatInfoSize(1023999, {true, false, false})), "1,000.00K");
    EXPECT_EQ(test::toUtf8(FormatInfoSize(999, {false, false, true})), "999");
}

}  // namespace
}  // namespace kartevo
