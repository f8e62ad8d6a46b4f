/*
 * Turns the run's date-range settings into two wall-clock bounds and tests entry dates against
 * them; a disabled range passes every date.
 */
#include "collect/date_range.h"

namespace kartevo {

namespace {

// Remainder kept in [0, b) for positive b: floorMod(-1, 86400) is 86399, not -1.
int64_t floorMod(int64_t a, int64_t b) {
    const int64_t m = a % b;
    return m < 0 ? m + b : m;
}

}  // namespace

// Midnight of `day` plus the time of day of `timeOfDay`: day 172900 (100 s past its midnight) with
// timeOfDay 3600 gives 172800 + 3600 = 176400.
WallSeconds DateRange::combine(WallSeconds day, WallSeconds timeOfDay) {
    return day - floorMod(day, 86400) + floorMod(timeOfDay, 86400);
}

DateRange::DateRange(const SettingsBlock& s, LocalTimeConverter& times)
    : enabled_(s.dateRangeEnabled != 0) {
    if (!enabled_) return;
    start_ = combine(times.toWall(s.rangeStartDate), times.toWall(s.rangeStartTime));
    end_ = combine(times.toWall(s.rangeEndDate), times.toWall(s.rangeEndTime));
}

DateRange::Result DateRange::test(WallSeconds date) const {
    if (!enabled_) return Result::Pass;
    // Reported whatever the date is, so the caller can tell a reversed range from a miss.
    if (start_ > end_) return Result::StartAfterEnd;
    return (start_ <= date && date <= end_) ? Result::Pass : Result::Fail;
}

}  // namespace kartevo
