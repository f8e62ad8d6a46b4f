/*
 * Implements the file-system interface with POSIX calls: folder listing through getdents64, status
 * through statx, and opening only regular files, without ever blocking on a FIFO. Output goes to a
 * temporary file beside the target, which is renamed over the target in finish(). createOutput and
 * openExistingOutput resolve links with realpath so that the rename replaces the file a link
 * names. Both get their temporary from createTemporaryBeside, which first sweeps away temporaries
 * left by dead processes. Once a write, seek or truncate fails, the output file's failure flag
 * stays set and blocks the rename; a destructor removes an unfinished temporary.
 */
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace kartevo {

// Guards against self-move, then closes the descriptor it held before taking the other's.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
}

// Anything but a folder, regular file or link (a FIFO, socket or device) is Special.
EntryKind entryKindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISLNK(mode)) return EntryKind::Symlink;
    return EntryKind::Special;
}

namespace {

// DT_UNKNOWN stays Unknown so that readFolder can ask fstatat for the real kind.
EntryKind kindOfDirentType(unsigned char type) {
    switch (type) {
        case DT_DIR:
            return EntryKind::Folder;
        case DT_REG:
            return EntryKind::File;
        case DT_LNK:
            return EntryKind::Symlink;
        case DT_UNKNOWN:
            return EntryKind::Unknown;
        default:
            return EntryKind::Special;
    }
}

}  // namespace

// A short write moves the pointer on and writes the rest; EINTR retries the same call.
bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

namespace {

class PosixOutputFile : public OutputFile {
  public:
    // `finalPath` empty: the file is written in place. Otherwise `fd` is a temporary file
    // at `tempPath` that is renamed to `finalPath` by finish().
    PosixOutputFile(UniqueFd fd, std::string tempPath, std::string finalPath)
        : fd_(std::move(fd)), tempPath_(std::move(tempPath)), finalPath_(std::move(finalPath)) {}

    // A temporary that was never finished is removed, so the file it was to replace stays as it
    // was.
    ~PosixOutputFile() override {
        if (!finished_ && !finalPath_.empty()) ::unlink(tempPath_.c_str());
    }

    bool write(const void* data, size_t size) override {
        // The failure is sticky: after one failed write, later writes are refused, and finish()
        // will not rename a partial file.
        if (failed_ || !writeAll(fd_.get(), data, size)) failed_ = true;
        return !failed_;
    }
    bool seek(int64_t offset) override {
        if (::lseek(fd_.get(), offset, SEEK_SET) < 0) failed_ = true;
        return !failed_;
    }
    int64_t length() override {
        struct stat st {};
        return ::fstat(fd_.get(), &st) == 0 ? st.st_size : -1;
    }
    bool readAt(int64_t offset, void* data, size_t size) override {
        return ::pread(fd_.get(), data, size, offset) == static_cast<ssize_t>(size);
    }
    bool truncate(int64_t length) override {
        if (::ftruncate(fd_.get(), length) != 0) failed_ = true;
        return !failed_;
    }
    // A second call returns the first call's result. A failing close counts as a failed write.
    bool finish() override {
        if (finished_) return !failed_;
        finished_ = true;
        if (::close(fd_.release()) != 0) failed_ = true;
        if (finalPath_.empty()) return !failed_;
        // The temporary lies in the target's own folder, so the rename stays on one file system
        // and replaces the target in one step.
        if (failed_ || ::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
            ::unlink(tempPath_.c_str());
            failed_ = true;
        }
        return !failed_;
    }

  private:
    UniqueFd fd_;
    std::string tempPath_;
    std::string finalPath_;
    bool failed_ = false;
    bool finished_ = false;
};

// The text after the last slash, or the whole path when it has none: "a/b.txt" gives "b.txt".
std::string baseOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The real path of an existing file, so that a link keeps leading to the file it names.
std::string resolved(const std::string& path) {
    std::string target = path;
    // When realpath fails, for instance on a missing file, the path is used as given.
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    return target;
}

// A temporary file ".NAME.tmpPID-N" beside `target`, to be renamed over it when written; it
// takes the mode of the file it replaces, or the usual mode of a new file (`keepMode` false).
UniqueFd createTemporaryBeside(const std::string& target, mode_t mode, bool keepMode,
                               std::string& temp) {
    // The atomic counter keeps names apart across calls and threads of one process; the PID keeps
    // processes apart. Target "/data/list.txt" in process 4321 with counter 7 gives
    // "/data/.list.txt.tmp4321-7".
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(target);
    removeStaleTemporaries(folder);
    // Only EEXIST moves on to the next name; any other error, or 100 names taken, gives up.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = folder + "/." + baseOf(target) + ".tmp" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++);
        // O_EXCL never reuses an existing file or follows a link already at that name.
        UniqueFd fd(::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.valid()) {
            // The open mode is reduced by the umask; fchmod restores the replaced file's exact
            // bits. A new file keeps 0666 less the umask.
            if (keepMode) ::fchmod(fd.get(), mode);
            return fd;
        }
        if (errno != EEXIST) return UniqueFd();
    }
    return UniqueFd();
}

bool copyContent(int from, int to) {
    std::vector<char> buffer(size_t(1) << 20);
    for (;;) {
        // readFull returns 0 only at end of file, which ends the copy.
        const int64_t n = readFull(from, buffer.data(), buffer.size());
        if (n < 0) return false;
        if (n == 0) return true;
        if (!writeAll(to, buffer.data(), static_cast<size_t>(n))) return false;
    }
}

}  // namespace

UniqueFd FileSystemPosix::openFolder(int at, const std::string& path, bool followLinks) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    // O_NOFOLLOW makes the open fail when the last component is a symbolic link.
    if (!followLinks) flags |= O_NOFOLLOW;
    for (;;) {
        const int fd = ::openat(at, path.c_str(), flags);
        if (fd >= 0 || errno != EINTR) return UniqueFd(fd);
    }
}

// Appends to `entries`; anything already in it stays.
bool FileSystemPosix::readFolder(int folderFd, std::vector<DirEntry>& entries) {
    alignas(8) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::getdents64(folderFd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        for (ssize_t pos = 0; pos < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer + pos);
            // Each record's d_reclen leads to the next record in the buffer.
            pos += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            EntryKind kind = kindOfDirentType(d->d_type);
            // A file system that gives no type is asked through fstatat without following links;
            // if that fails too, the kind stays Unknown.
            if (kind == EntryKind::Unknown) {
                struct stat st {};
                if (::fstatat(folderFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                    kind = entryKindOfMode(st.st_mode);
            }
            entries.push_back(DirEntry{std::string(name), kind});
        }
    }
}

bool FileSystemPosix::status(int at, const std::string& path, bool followLinks, FileStatus& out) {
    // Only the fields a list uses: a file system may skip fetching the others.
    struct statx st {};
    int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (path.empty()) flags |= AT_EMPTY_PATH;  // the open folder `at` itself
    if (::statx(at, path.c_str(), flags | AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_INO, &st) != 0)
        return false;
    out.kind = entryKindOfMode(st.stx_mode);
    out.size = static_cast<int64_t>(st.stx_size);
    out.mtime = st.stx_mtime.tv_sec;
    // Rebuilt from major and minor so that it equals the st_dev a stat call gives.
    out.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    out.inode = st.stx_ino;
    return true;
}

UniqueFd openRegularFileForReading(int at, const std::string& path) {
    // O_NONBLOCK keeps a FIFO (or a link to one) from blocking the open; it is refused below.
    UniqueFd fd(::openat(at, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return fd;
    struct stat st {};
    // A FIFO, socket or device is refused here; the handle closes it as it goes.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    ::fcntl(fd.get(), F_SETFL, 0);  // reads block again: O_NONBLOCK was the only status flag
    return fd;
}

UniqueFd FileSystemPosix::openForReading(int at, const std::string& path) {
    return openRegularFileForReading(at, path);
}

bool FileSystemPosix::readLink(int at, const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
        // readlinkat adds no NUL and cuts silently. A result that fills the buffer may be cut, so
        // the size doubles (256, 512, …) until the text fits with room to spare.
        const ssize_t n = ::readlinkat(at, path.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<size_t>(n) < buffer.size()) {
            target.assign(buffer.data(), static_cast<size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool FileSystemPosix::exists(const std::string& path) {
    // access follows links, so a dangling link counts as missing.
    return ::access(path.c_str(), F_OK) == 0;
}

bool FileSystemPosix::isFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder counts as a folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::unique_ptr<OutputFile> FileSystemPosix::createOutput(const std::string& path) {
    // Only a regular file (or a link to one) is replaced: opening a FIFO or a device to write
    // the list into would block, or write where no list belongs.
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed && !S_ISREG(st.st_mode)) return nullptr;
    // A file that cannot be written is refused before any temporary is made.
    if (existed && ::access(path.c_str(), W_OK) != 0) return nullptr;
    // Resolved so that a link still leads to the new content after the rename.
    const std::string target = existed ? resolved(path) : path;
    std::string temp;
    UniqueFd fd =
        createTemporaryBeside(target, existed ? (st.st_mode & 07777) : 0666, existed, temp);
    if (!fd.valid()) return nullptr;
    return std::make_unique<PosixOutputFile>(std::move(fd), temp, target);
}

std::unique_ptr<OutputFile> FileSystemPosix::openExistingOutput(const std::string& path) {
    // The existing content is copied to a temporary file that is changed and then renamed
    // over the file, so that an append or merge that fails (a full disk, a size limit)
    // leaves the previous list whole.
    UniqueFd existing = openRegularFileForReading(kCurrentFolder, path);
    if (!existing.valid() || ::access(path.c_str(), W_OK) != 0) return nullptr;
    struct stat st {};
    if (::fstat(existing.get(), &st) != 0) return nullptr;
    const std::string target = resolved(path);
    std::string temp;
    // The mode of the existing file carries over to the temporary that replaces it.
    UniqueFd fd = createTemporaryBeside(target, st.st_mode & 07777, true, temp);
    if (!fd.valid()) return nullptr;
    // After the copy the position goes back to offset 0, so the old content is read and
    // overwritten from the start.
    if (!copyContent(existing.get(), fd.get()) || ::lseek(fd.get(), 0, SEEK_SET) != 0) {
        ::unlink(temp.c_str());
        return nullptr;
    }
    return std::make_unique<PosixOutputFile>(std::move(fd), temp, target);
}

// Short reads are repeated; a count below `size` means the file ended.
int64_t readFull(int fd, void* data, size_t size) {
    char* p = static_cast<char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool readWholeFile(FileSystem& fs, const std::string& path, std::string& content, size_t limit) {
    UniqueFd fd = fs.openForReading(FileSystem::kCurrentFolder, path);
    if (!fd.valid()) return false;
    content.clear();
    char buffer[65536];
    // A longer file is cut at `limit` bytes and still reports true: 64 MiB by default.
    while (content.size() < limit) {
        const int64_t n =
            readFull(fd.get(), buffer, std::min(sizeof buffer, limit - content.size()));
        if (n < 0) return false;
        content.append(buffer, static_cast<size_t>(n));
        if (n == 0) break;
    }
    return true;
}

namespace {

// Whether `name` is ".NAME.tmpPID-N"; its PID then.
bool temporaryNameOf(const char* name, pid_t& pid) {
    // ".list.txt.tmp4321-7" finds ".tmp" at 9, rest "4321-7", dash at 4, all other characters
    // digits, so PID 4321. "tmp < 2" requires at least one character of NAME after the leading
    // dot.
    const std::string_view text(name);
    const size_t tmp = text.rfind(".tmp");
    if (text.size() < 2 || text[0] != '.' || tmp == std::string_view::npos || tmp < 2) return false;
    const std::string_view rest = text.substr(tmp + 4);
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return false;
    for (size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9')) return false;
    // Nine digits at most, so the number fits in a 32-bit pid_t.
    if (dash > 9) return false;
    pid = static_cast<pid_t>(std::stol(std::string(rest.substr(0, dash))));
    return pid > 0;
}

}  // namespace

// Names are gathered first and unlinked after the scan, so removals do not disturb readdir. The
// caller's own PID is skipped, since its temporaries may still be in use.
void removeStaleTemporaries(const std::string& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return;
    DIR* dir = ::fdopendir(fd.release());
    if (!dir) return;
    std::vector<std::string> stale;
    while (const dirent* d = ::readdir(dir)) {
        pid_t pid = 0;
        if (!temporaryNameOf(d->d_name, pid) || pid == ::getpid()) continue;
        // Left by a process that has ended: it can no longer finish or remove it.
        if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        // Links are not followed; only regular files owned by the effective user are removed.
        if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            stale.emplace_back(d->d_name);
    }
    for (const auto& name : stale) ::unlinkat(::dirfd(dir), name.c_str(), 0);
    ::closedir(dir);
}

bool writeFileAtomically(FileSystem& fs, const std::string& path, const void* data, size_t size) {
    auto file = fs.createOutput(path);
    if (!file) return false;
    const bool written = file->write(data, size);
    // finish() runs even after a failed write so that the temporary is removed; the result is
    // false when either step failed.
    return file->finish() && written;
}

}  // namespace kartevo
