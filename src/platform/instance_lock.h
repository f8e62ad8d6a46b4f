#pragma once
// The system-wide name "kartevo": one running instance at a time.
#include <string>

#include "platform/file_system.h"

namespace kartevo {

// An exclusive flock on kartevo.lock in $XDG_RUNTIME_DIR, else /tmp/kartevo-<uid>.lock.
class LockFlock {
  public:
    LockFlock();
    explicit LockFlock(std::string path);
    // True when this process now holds the name; false when another one holds it.
    bool tryAcquire();
    void release();
    const std::string& path() const { return path_; }

    static std::string defaultPath();

  private:
    std::string path_;
    UniqueFd fd_;
};

}  // namespace kartevo
