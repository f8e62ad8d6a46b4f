#pragma once
// The system-wide name "kartevo": one running instance at a time. `kartevo` and `update`
// both take it.
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace kartevo {

enum class LockResult {
    Acquired,       // this process holds the name now
    HeldElsewhere,  // another process holds it
    Failed,         // no lock file could be opened or made; failure() tells why
};

class InstanceLock {
  public:
    virtual ~InstanceLock() = default;
    // Takes the name and keeps it until it is released or the lock object ends; Acquired
    // again when this object already holds it.
    virtual LockResult acquire() = 0;
    // After Failed: each place that was tried and why it could not be used.
    virtual std::string failure() const = 0;
};

// An exclusive flock on kartevo.lock in $XDG_RUNTIME_DIR, else /tmp/kartevo-<uid>.lock. A lock
// file is only used when it is a regular file of this user reached without a symbolic link:
// a file another user made in the shared /tmp must neither block this user nor be written
// through. When the usual place cannot be used, a folder of the user's own is used instead
// (~/.cache/kartevo, else /tmp/kartevo-<uid>/ made with mode 0700).
class LockFlock : public InstanceLock {
  public:
    // defaultPath(), then fallbackPaths().
    LockFlock();
    // `path`, then fallbackPaths().
    explicit LockFlock(std::string path);
    // Exactly these places, in this order.
    explicit LockFlock(std::vector<std::string> places);

    LockResult acquire() override;
    std::string failure() const override { return failure_; }
    // True when this process now holds the name (Acquired).
    bool tryAcquire() { return acquire() == LockResult::Acquired; }
    void release();
    // The file held; before a successful acquire(), the first place to try.
    const std::string& path() const { return held_.empty() ? places_.front() : held_; }

    static std::string defaultPath();
    static std::vector<std::string> fallbackPaths();

  private:
    // Opens the lock file at `place`; an invalid handle with `why` filled when it cannot be used.
    static UniqueFd openPlace(const std::string& place, std::string& why);

    std::vector<std::string> places_;
    std::string held_;
    std::string failure_;
    UniqueFd fd_;
};

}  // namespace kartevo
