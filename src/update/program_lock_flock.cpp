/*
 * Holds the main program's single-instance name as a non-blocking exclusive flock on a per-user
 * file. The open descriptor keeps the lock, and closing it in the destructor releases it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "update/program_lock.h"

namespace kartevo::update {

ProgramLockFlock::ProgramLockFlock() : path_(defaultPath()) {}

ProgramLockFlock::~ProgramLockFlock() {
    // Closing the descriptor drops the flock.
    if (fd_ >= 0) ::close(fd_);
}

std::string ProgramLockFlock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/kartevo.lock";
    // The uid in the name keeps each user's lock separate when no runtime folder is set.
    return "/tmp/kartevo-" + std::to_string(::getuid()) + ".lock";
}

ProgramLock::Result ProgramLockFlock::tryAcquire() {
    if (fd_ >= 0) return Result::Acquired;
    // Close-on-exec: the programs this one starts must not inherit the name.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Result::Failed;
    // LOCK_NB returns at once instead of waiting for the other holder.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may change it.
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

}  // namespace kartevo::update
