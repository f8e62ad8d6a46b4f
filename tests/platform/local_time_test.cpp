#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/local_time.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

TEST(DateText, HasTheFixedLayoutWithEnglishWeekdays) {
    EXPECT_EQ(dateText(wallFromCivil(2016, 7, 3, 9, 41, 27)), u"2016.07.03(Sun) 09:41:27");
    EXPECT_EQ(dateText(wallFromCivil(2024, 5, 1, 12, 0, 0)), u"2024.05.01(Wed) 12:00:00");
    EXPECT_EQ(dateText(wallFromCivil(2000, 2, 29, 23, 59, 59)), u"2000.02.29(Tue) 23:59:59");
    EXPECT_EQ(dateText(wallFromCivil(1969, 12, 31, 0, 0, 1)), u"1969.12.31(Wed) 00:00:01");
}

// The cached conversion must agree with the C library in a zone with daylight saving time,
// including the hours around the changes.
TEST(LocalTimeConverter, AgreesWithTheCLibraryAcrossDaylightSavingChanges) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "America/New_York", 1);
    tzset();
    LocalTimeConverter converter;
    const time_t start = 1710050400 - 6 * 3600;  // around 2024-03-10 02:00 local
    for (time_t t = start; t < start + 12 * 3600; t += 599) {
        struct tm tm {};
        localtime_r(&t, &tm);
        const WallSeconds expected = wallFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                                                   tm.tm_hour, tm.tm_min, tm.tm_sec);
        EXPECT_EQ(converter.toWall(t), expected) << t;
    }
    setenv("TZ", saved.c_str(), 1);
    tzset();
}

WallSeconds libraryWall(time_t t);

// Pinning the zone names the system's zone file only when TZ is unset, and the times stay.
TEST(PinLocalTimeZone, KeepsTheZoneAndAGivenTz) {
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Berlin", 1);
    pinLocalTimeZone();
    EXPECT_STREQ(std::getenv("TZ"), "Europe/Berlin");

    unsetenv("TZ");
    tzset();
    const std::vector<time_t> times{0, 1711846799, 1711846800, 1729990800, -86400 * 3650};
    std::vector<WallSeconds> before;
    for (const time_t t : times) before.push_back(libraryWall(t));
    pinLocalTimeZone();
    if (::access("/etc/localtime", R_OK) == 0) {
        EXPECT_STREQ(std::getenv("TZ"), ":/etc/localtime");
    }
    for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(libraryWall(times[i]), before[i]);
    setenv("TZ", saved.c_str(), 1);
    tzset();
}

WallSeconds libraryWall(time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return wallFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec);
}

struct ZoneCase {
    const char* zone;
    std::vector<time_t> changes;  // UTC moments of offset changes to sweep around
};

class ZoneSweep : public ::testing::TestWithParam<ZoneCase> {
  protected:
    void SetUp() override {
        const char* old = std::getenv("TZ");
        saved_ = old ? old : "";
        setenv("TZ", GetParam().zone, 1);
        tzset();
    }
    void TearDown() override {
        setenv("TZ", saved_.c_str(), 1);
        tzset();
    }

  private:
    std::string saved_;
};

// The offset cached per day and per hour gives what localtime_r gives: minute by minute over
// the days around each change (one converter, so that cached days are reused across the
// change), and at scattered times of a century, converted out of order.
TEST_P(ZoneSweep, AgreesWithTheCLibrary) {
    LocalTimeConverter converter;
    for (const time_t change : GetParam().changes) {
        for (time_t t = change - 2 * 86400; t < change + 2 * 86400; t += 61)
            ASSERT_EQ(converter.toWall(t), libraryWall(t)) << GetParam().zone << " " << t;
        ASSERT_EQ(converter.toWall(change - 1), libraryWall(change - 1));
        ASSERT_EQ(converter.toWall(change), libraryWall(change));
    }
    LocalTimeConverter scattered;
    uint64_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // 1920 to 2070, negative times included.
        const time_t t = -1577923200 + static_cast<time_t>((state >> 16) % 4733510400ULL);
        ASSERT_EQ(scattered.toWall(t), libraryWall(t)) << GetParam().zone << " " << t;
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, ZoneSweep,
                         ::testing::Values(
                             // 2024-03-10 07:00 and 2024-11-03 06:00 UTC
                             ZoneCase{"America/New_York", {1710054000, 1730613600}},
                             // 2024-03-31 01:00 and 2024-10-27 01:00 UTC
                             ZoneCase{"Europe/Berlin", {1711846800, 1729990800}},
                             // half-hour changes: 2024-04-06 15:00 and 2024-10-05 15:30 UTC
                             ZoneCase{"Australia/Lord_Howe", {1712415600, 1728142200}},
                             ZoneCase{"Asia/Tokyo", {}}, ZoneCase{"UTC", {}}));

}  // namespace
}  // namespace kartevo
