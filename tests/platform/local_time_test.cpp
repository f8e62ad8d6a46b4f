#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
}  // namespace kartevo
