#pragma once
#include <ctime>

namespace kartevo {

// "Now", injectable so that tests can fix the time stamped into settings and date ranges.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual time_t now() const = 0;
};

class SystemClock : public Clock {
  public:
    time_t now() const override { return std::time(nullptr); }
};

}  // namespace kartevo
