#pragma once
// Waiting, behind an interface so that tests need not wait.
#include <chrono>
#include <thread>

namespace kartevo::update {

class Sleeper {
  public:
    virtual ~Sleeper() = default;
    virtual void sleepFor(std::chrono::milliseconds duration) = 0;
};

class ThreadSleeper : public Sleeper {
  public:
    void sleepFor(std::chrono::milliseconds duration) override {
        std::this_thread::sleep_for(duration);
    }
};

}  // namespace kartevo::update
