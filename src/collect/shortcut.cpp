/*
 * Resolves an entry to the canonical path of what it leads to. A symbolic link is opened by path
 * and its fully resolved target is read back through /proc/self/fd. A regular file whose name ends
 * in ".lnk" (any case) is read, and its shell-link target is decoded to UTF-8. When that target
 * names an existing absolute path, it is resolved the same way. Everything else gives an empty
 * string.
 */
#include "collect/shortcut.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include "platform/shell_link.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

bool endsWithLnk(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ending = name.substr(name.size() - 4);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c); });
    return ending == ".lnk";
}

// The canonical path of what `name` (relative to `folderFd`) leads to, or empty.
std::string canonicalTarget(int folderFd, const std::string& name) {
    // O_PATH follows the link without reading the target, and a dangling link fails here, giving
    // an empty result.
    const int fd = ::openat(folderFd, name.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), buffer, sizeof buffer);
    ::close(fd);
    // A result that fills the whole buffer may be truncated, so it is dropped.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return {};
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

std::string ResolveShortcut(FileSystem& fs, int folderFd, const std::string& name, EntryKind kind) {
    if (kind == EntryKind::Symlink) return canonicalTarget(folderFd, name);
    if (kind != EntryKind::File || !endsWithLnk(name)) return {};
    std::string bytes;
    {
        UniqueFd fd = fs.openForReading(folderFd, name);
        if (!fd.valid()) return {};
        bytes.resize(1 << 16);  // link files are small; their target lies near the start
        const int64_t n = readFull(fd.get(), bytes.data(), bytes.size());
        if (n <= 0) return {};
        bytes.resize(static_cast<size_t>(n));
    }
    const auto target = shellLinkTarget(bytes);
    if (!target) return {};
    std::string path = utf16ToUtf8(*target);
    FileStatus status;
    // The target is tried as written first. Only after that fails are backslashes made slashes,
    // e.g. "\home\a.txt" becomes "/home/a.txt".
    if (!path.empty() && path[0] == '/' &&
        fs.status(FileSystem::kCurrentFolder, path, true, status))
        return canonicalTarget(FileSystem::kCurrentFolder, path);
    // A target written with Windows separators.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path[0] == '/' &&
        fs.status(FileSystem::kCurrentFolder, path, true, status))
        return canonicalTarget(FileSystem::kCurrentFolder, path);
    return {};
}

}  // namespace kartevo
