#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace kartevo {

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

EntryKind entryKindOfMode(mode_t mode) {
    if (S_ISDIR(mode)) return EntryKind::Folder;
    if (S_ISREG(mode)) return EntryKind::File;
    if (S_ISLNK(mode)) return EntryKind::Symlink;
    return EntryKind::Special;
}

namespace {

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

    ~PosixOutputFile() override {
        if (!finished_ && !finalPath_.empty()) ::unlink(tempPath_.c_str());
    }

    bool write(const void* data, size_t size) override {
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
    bool finish() override {
        if (finished_) return !failed_;
        finished_ = true;
        if (::close(fd_.release()) != 0) failed_ = true;
        if (finalPath_.empty()) return !failed_;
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

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace

UniqueFd FileSystemPosix::openFolder(int at, const std::string& path, bool followLinks) {
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    if (!followLinks) flags |= O_NOFOLLOW;
    for (;;) {
        const int fd = ::openat(at, path.c_str(), flags);
        if (fd >= 0 || errno != EINTR) return UniqueFd(fd);
    }
}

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
            pos += d->d_reclen;
            const char* name = d->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            EntryKind kind = kindOfDirentType(d->d_type);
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
    struct stat st {};
    int flags = followLinks ? 0 : AT_SYMLINK_NOFOLLOW;
    if (path.empty()) flags |= AT_EMPTY_PATH;  // the open folder `at` itself
    if (::fstatat(at, path.c_str(), &st, flags) != 0) return false;
    out.kind = entryKindOfMode(st.st_mode);
    out.size = st.st_size;
    out.mtime = st.st_mtim.tv_sec;
    out.device = st.st_dev;
    out.inode = st.st_ino;
    return true;
}

UniqueFd FileSystemPosix::openForReading(int at, const std::string& path) {
    // O_NONBLOCK keeps a FIFO that a link leads to from blocking the open; it is refused below.
    UniqueFd fd(::openat(at, path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) return fd;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return UniqueFd();
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool FileSystemPosix::readLink(int at, const std::string& path, std::string& target) {
    std::vector<char> buffer(256);
    for (;;) {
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
    return ::access(path.c_str(), F_OK) == 0;
}

bool FileSystemPosix::isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::unique_ptr<OutputFile> FileSystemPosix::createOutput(const std::string& path) {
    // A link is followed, so that the file it leads to gets the new content.
    std::string target = path;
    struct stat st {};
    const bool existed = ::stat(path.c_str(), &st) == 0;
    if (existed) {
        if (S_ISDIR(st.st_mode)) return nullptr;
        if (!S_ISREG(st.st_mode)) {
            // A device or FIFO named by the person is written directly.
            UniqueFd fd(::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
            if (!fd.valid()) return nullptr;
            return std::make_unique<PosixOutputFile>(std::move(fd), std::string(), std::string());
        }
        if (::access(path.c_str(), W_OK) != 0) return nullptr;
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    static std::atomic<unsigned> counter{0};
    const std::string folder = folderOf(target);
    const std::string base =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folder + "/." + base + ".tmp" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++);
        const mode_t mode = existed ? (st.st_mode & 07777) : 0666;
        UniqueFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
        if (fd.valid()) {
            if (existed) ::fchmod(fd.get(), st.st_mode & 07777);
            return std::make_unique<PosixOutputFile>(std::move(fd), temp, target);
        }
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

std::unique_ptr<OutputFile> FileSystemPosix::openExistingOutput(const std::string& path) {
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return nullptr;
    return std::make_unique<PosixOutputFile>(std::move(fd), std::string(), std::string());
}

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
    while (content.size() < limit) {
        const int64_t n =
            readFull(fd.get(), buffer, std::min(sizeof buffer, limit - content.size()));
        if (n < 0) return false;
        content.append(buffer, static_cast<size_t>(n));
        if (n == 0) break;
    }
    return true;
}

bool writeFileAtomically(FileSystem& fs, const std::string& path, const void* data, size_t size) {
    auto file = fs.createOutput(path);
    if (!file) return false;
    const bool written = file->write(data, size);
    return file->finish() && written;
}

}  // namespace kartevo
