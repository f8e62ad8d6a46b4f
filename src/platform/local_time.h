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

// Converts UTC times to local wall seconds; caches the zone offset per hour, because the
// C library's conversion is slow and a walk converts one time per file.
class LocalTimeConverter {
  public:
    WallSeconds toWall(time_t utc);

  private:
    struct Slot {
        int64_t hour = INT64_MIN;
        int64_t offset = 0;
    };
    static constexpr size_t kSlots = 1024;
    Slot slots_[kSlots];
};

// "2024.05.01(Wed) 12:00:00": 24 characters for years 1000 to 9999.
void appendDateText(std::u16string& out, WallSeconds wall);
std::u16string dateText(WallSeconds wall);

}  // namespace kartevo
