#pragma once
// The system-wide name "kartevo" that the main program holds while it runs: an exclusive
// flock on kartevo.lock in $XDG_RUNTIME_DIR, else /tmp/kartevo-<uid>.lock.
#include <string>

namespace kartevo::update {

class ProgramLock {
  public:
    enum class Result { Acquired, HeldElsewhere, Failed };
    virtual ~ProgramLock() = default;
    // Takes the name and keeps it until the lock object ends; Acquired again when it is
    // already held by this object.
    virtual Result tryAcquire() = 0;
};

class ProgramLockFlock : public ProgramLock {
  public:
    ProgramLockFlock();
    explicit ProgramLockFlock(std::string path) : path_(std::move(path)) {}
    ~ProgramLockFlock() override;
    ProgramLockFlock(const ProgramLockFlock&) = delete;
    ProgramLockFlock& operator=(const ProgramLockFlock&) = delete;

    Result tryAcquire() override;
    static std::string defaultPath();

  private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace kartevo::update
