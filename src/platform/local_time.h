#pragma once
// Local time as the lists print it: "%Y.%m.%d(%a) %H:%M:%S" with English weekdays.
#include <cstdint>
#include <ctime>
#include <string>

namespace kartevo {

// Seconds of the local wall clock counted from 1970-01-01 00:00:00 local. Comparing two of
// them orders the date texts exactly as comparing the texts does.
using WallSeconds = int64_t;

struct CivilTime {
    int64_t year;
    int month, day, hour, minute, second;
    int weekday;  // 0 = Sunday
};

CivilTime civilFromWall(WallSeconds wall);
WallSeconds wallFromCivil(int64_t year, int month, int day, int hour, int minute, int second);

// Converts UTC times to local wall seconds with the same results as localtime_r. The zone
// offset is cached per UTC day in which it does not change, because the C library's
// conversion is slow and a walk converts one time per file: the files of years share a few
// thousand days. A day whose offset changes is cached per hour, and the hour of the change
// is converted time by time.
//
// A day (or hour) whose two ends have the same offset has it throughout, as long as a zone
// changes its offset at most once a day: in the zone database the changes lie days apart
// (four days at the least, from 1800 to 2100).
class LocalTimeConverter {
  public:
    WallSeconds toWall(time_t utc);

  private:
    struct Slot {
        int64_t span = INT64_MIN;  // the day (or hour) counted from 1970
        int64_t offset = 0;
    };
    // The offset throughout the span of `length` seconds with the number `span`; false when
    // it changes within the span.
    static bool steadyOffset(int64_t span, int64_t length, int64_t& offset);

    static constexpr size_t kDaySlots = 4096;  // eleven years of days
    static constexpr size_t kHourSlots = 64;
    Slot days_[kDaySlots];
    Slot hours_[kHourSlots];
};

// Without TZ the C library looks at the system's zone file again on every mktime and
// localtime call (a path lookup each time; libarchive converts every ZIP member's time through
// mktime). Naming that same file in TZ makes it read the rules once: the zone stays the same.
// To be called at the start of the program, before any thread runs.
void pinLocalTimeZone();

// "2024.05.01(Wed) 12:00:00": 24 characters for years 1000 to 9999.
void appendDateText(std::u16string& out, WallSeconds wall);
std::u16string dateText(WallSeconds wall);

}  // namespace kartevo
