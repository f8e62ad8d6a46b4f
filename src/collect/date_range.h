#pragma once
#include <ctime>

#include "platform/local_time.h"
#include "settings/settings_block.h"

namespace kartevo {

// The date-range filter of a run: a file passes when start <= its date text <= end. The range
// start is the start date picker's day at the start time picker's time of day (likewise the
// end); texts of that fixed layout compare like the wall-clock seconds used here.
class DateRange {
  public:
    enum class Result { Pass, Fail, StartAfterEnd };

    DateRange(const SettingsBlock& settings, LocalTimeConverter& times);
    Result test(WallSeconds date) const;
    bool enabled() const { return enabled_; }

    static WallSeconds combine(WallSeconds day, WallSeconds timeOfDay);

  private:
    bool enabled_;
    WallSeconds start_ = 0;
    WallSeconds end_ = 0;
};

}  // namespace kartevo
