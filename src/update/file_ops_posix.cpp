#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"
#include "update/file_ops.h"

namespace kartevo::update {
namespace {

// Writes `bytes` through the platform's temporary file and rename. Only a regular file (or
// nothing) may be in the way: a FIFO or device would be opened and written directly, and a
// FIFO without a reader would hold the updater for ever.
bool replaceWith(const std::string& path, std::string_view bytes) {
    FileSystemPosix fs;
    FileStatus status;
    if (fs.status(FileSystem::kCurrentFolder, path, true, status) &&
        status.kind != EntryKind::File) {
        return false;
    }
    return writeFileAtomically(fs, path, bytes.data(), bytes.size());
}

}  // namespace

std::optional<std::string> FileOpsPosix::readFile(const std::string& path) {
    FileSystemPosix fs;
    std::string content;
    if (!readWholeFile(fs, path, content, kMaxReadBytes)) return std::nullopt;
    return content;
}

bool FileOpsPosix::writeFile(const std::string& path, std::string_view bytes) {
    return replaceWith(path, bytes);
}

bool FileOpsPosix::removeFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool FileOpsPosix::renameFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool FileOpsPosix::exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

bool FileOpsPosix::makeExecutable(const std::string& path) {
    return ::chmod(path.c_str(), 0755) == 0;
}

bool FileOpsPosix::copyFile(const std::string& from, const std::string& to, bool executable) {
    const auto bytes = readFile(from);
    // The replaced file keeps its mode; a new one is made executable once it is complete.
    return bytes && replaceWith(to, *bytes) && (!executable || makeExecutable(to));
}

}  // namespace kartevo::update
