#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace kartevo {

LockFlock::LockFlock() : path_(defaultPath()) {}
LockFlock::LockFlock(std::string path) : path_(std::move(path)) {}

std::string LockFlock::defaultPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/kartevo.lock";
    return "/tmp/kartevo-" + std::to_string(::getuid()) + ".lock";
}

bool LockFlock::tryAcquire() {
    if (fd_.valid()) return true;
    UniqueFd fd(::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd.valid()) return false;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    fd_ = std::move(fd);
    return true;
}

void LockFlock::release() {
    if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
    fd_ = UniqueFd();
}

}  // namespace kartevo
