#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"

namespace kartevo {
namespace {

std::string systemError(int error) {
    return std::strerror(error);
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

LockFlock::LockFlock() : LockFlock(defaultPath()) {}

LockFlock::LockFlock(std::string path) {
    places_.push_back(std::move(path));
    for (auto& place : fallbackPaths()) {
        if (place != places_.front()) places_.push_back(std::move(place));
    }
}

LockFlock::LockFlock(std::vector<std::string> places) : places_(std::move(places)) {
    if (places_.empty()) places_.push_back(defaultPath());
}

std::string LockFlock::defaultPath() {
    // A runtime folder that is set but does not exist (a session without one) is passed by.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && isFolder(runtime)) return std::string(runtime) + "/kartevo.lock";
    return "/tmp/kartevo-" + std::to_string(::getuid()) + ".lock";
}

std::vector<std::string> LockFlock::fallbackPaths() {
    std::vector<std::string> places;
    if (const char* home = std::getenv("HOME"); home && *home) {
        places.push_back(std::string(home) + "/.cache/kartevo/kartevo.lock");
    }
    places.push_back("/tmp/kartevo-" + std::to_string(::getuid()) + "/kartevo.lock");
    return places;
}

UniqueFd LockFlock::openPlace(const std::string& place, std::string& why) {
    const std::string folder = folderOf(place);
    if (!isFolder(folder)) {
        // A fallback folder is made on first use, with its parent (~/.cache) when missing.
        ::mkdir(folderOf(folder).c_str(), 0700);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            why = folder + ": " + systemError(errno);
            return UniqueFd();
        }
    }
    // Other users must not be able to put a file of theirs in the lock's place: the folder
    // is the user's own and closed to others, or shared with the sticky bit (as /tmp is),
    // where only the file's own owner can replace it.
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) {
        why = folder + ": " + systemError(errno);
        return UniqueFd();
    }
    const bool sticky = (folderInfo.st_mode & S_ISVTX) != 0;
    if (!sticky && (folderInfo.st_uid != ::geteuid() || (folderInfo.st_mode & S_IWOTH) != 0)) {
        why = folder + ": 他のユーザーのフォルダです";
        return UniqueFd();
    }

    // No link is followed, and a FIFO in the lock's place cannot make the open wait.
    UniqueFd fd(::open(place.c_str(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600));
    if (!fd.valid()) {
        why = place + ": " +
              (errno == ELOOP ? std::string("シンボリックリンクです") : systemError(errno));
        return UniqueFd();
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        why = place + ": " + systemError(errno);
        return UniqueFd();
    }
    if (!S_ISREG(info.st_mode)) {
        why = place + ": 通常のファイルではありません";
        return UniqueFd();
    }
    if (info.st_uid != ::geteuid()) {
        why = place + ": 他のユーザーのファイルです";
        return UniqueFd();
    }
    return fd;
}

LockResult LockFlock::acquire() {
    if (fd_.valid()) return LockResult::Acquired;
    failure_.clear();
    for (const auto& place : places_) {
        std::string why;
        UniqueFd fd = openPlace(place, why);
        if (fd.valid()) {
            if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) {
                fd_ = std::move(fd);
                held_ = place;
                return LockResult::Acquired;
            }
            // The name is taken: another instance of this user holds it.
            if (errno == EWOULDBLOCK) return LockResult::HeldElsewhere;
            why = place + ": " + systemError(errno);
        }
        failure_ += (failure_.empty() ? "" : "\n") + why;
    }
    return LockResult::Failed;
}

void LockFlock::release() {
    if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
    fd_ = UniqueFd();
    held_.clear();
}

}  // namespace kartevo
