#pragma once
// File-system services of the core, behind one interface so that tests can make folders
// unreadable or writes fail without touching the real permissions.
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace kartevo {

enum class EntryKind : uint8_t { Folder, File, Symlink, Special, Unknown };

struct DirEntry {
    std::string name;  // native bytes
    EntryKind kind;
};

struct FileStatus {
    EntryKind kind = EntryKind::Unknown;
    int64_t size = 0;
    time_t mtime = 0;
    dev_t device = 0;
    ino_t inode = 0;
};

// An open descriptor, closed when the handle goes.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd();

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

  private:
    int fd_ = -1;
};

// A file being written. A new file is written under a temporary name and takes its real
// name only in finish(), so a failed write never destroys the file it was to replace.
class OutputFile {
  public:
    virtual ~OutputFile() = default;
    virtual bool write(const void* data, size_t size) = 0;
    virtual bool seek(int64_t offset) = 0;
    virtual int64_t length() = 0;
    virtual bool readAt(int64_t offset, void* data, size_t size) = 0;
    virtual bool truncate(int64_t length) = 0;
    // Flushes and closes; a new file replaces the old one now. False when anything failed.
    virtual bool finish() = 0;
};

class FileSystem {
  public:
    static constexpr int kCurrentFolder = -100;  // AT_FDCWD

    virtual ~FileSystem() = default;

    // Opens a folder to read its entries: `path` relative to the open folder `at` (or absolute).
    // The last component is not followed when it is a symbolic link, unless `followLinks`.
    virtual UniqueFd openFolder(int at, const std::string& path, bool followLinks) = 0;
    // All entries but "." and "..", in the order the system gives them.
    virtual bool readFolder(int folderFd, std::vector<DirEntry>& entries) = 0;
    // An empty `path` asks about the open folder `at` itself. On failure errno tells why.
    virtual bool status(int at, const std::string& path, bool followLinks, FileStatus& out) = 0;
    // Opens a regular file for reading; never opens FIFOs, sockets or devices.
    virtual UniqueFd openForReading(int at, const std::string& path) = 0;
    // The text a symbolic link holds; false when `path` is no link.
    virtual bool readLink(int at, const std::string& path, std::string& target) = 0;

    virtual bool exists(const std::string& path) = 0;
    virtual bool isFolder(const std::string& path) = 0;
    // A new or emptied file (written under a temporary name until finish()). Null when the
    // path names anything but a regular file (or a link to one): a FIFO is never opened.
    virtual std::unique_ptr<OutputFile> createOutput(const std::string& path) = 0;
    // An existing regular file to read and change: its content is changed in a temporary copy
    // that replaces it only in finish(), so a failed append or merge leaves it whole.
    virtual std::unique_ptr<OutputFile> openExistingOutput(const std::string& path) = 0;
};

// The real file system through POSIX calls.
class FileSystemPosix : public FileSystem {
  public:
    UniqueFd openFolder(int at, const std::string& path, bool followLinks) override;
    bool readFolder(int folderFd, std::vector<DirEntry>& entries) override;
    bool status(int at, const std::string& path, bool followLinks, FileStatus& out) override;
    UniqueFd openForReading(int at, const std::string& path) override;
    bool readLink(int at, const std::string& path, std::string& target) override;
    bool exists(const std::string& path) override;
    bool isFolder(const std::string& path) override;
    std::unique_ptr<OutputFile> createOutput(const std::string& path) override;
    std::unique_ptr<OutputFile> openExistingOutput(const std::string& path) override;
};

EntryKind entryKindOfMode(mode_t mode);

// The folder part of a path: "." for a bare name, "/" for a name in the root.
inline std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Writes all `size` bytes to the open descriptor, going on after interruptions; false on an
// error.
bool writeAll(int fd, const void* data, size_t size);

// Opens a regular file (or a link to one) for reading without ever blocking: a FIFO, socket
// or device is refused (invalid result, errno unchanged or set by the open).
UniqueFd openRegularFileForReading(int at, const std::string& path);

// Removes the temporary files ".NAME.tmpPID-N" in `folder` that a process which no longer
// runs left behind (killed while writing); only the caller's own regular files.
void removeStaleTemporaries(const std::string& folder);

// Reads until `size` bytes are in or the file ends; the count read, or -1 on an error.
int64_t readFull(int fd, void* data, size_t size);
// The whole content of a regular file, at most `limit` bytes; false when it does not open.
bool readWholeFile(FileSystem& fs, const std::string& path, std::string& content,
                   size_t limit = size_t(64) << 20);

// Writes a whole file through a temporary file and a rename.
bool writeFileAtomically(FileSystem& fs, const std::string& path, const void* data, size_t size);

}  // namespace kartevo
