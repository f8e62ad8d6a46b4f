/*
 * Finds volume labels by matching a path's device number against the block devices that the label
 * folder's links point to, and finds capacity through statvfs. labelOfDevice scans the folder,
 * unescapes the first matching link name and decodes it as UTF-8; label only turns a path into its
 * device number first. The last device asked for and its label, even an empty one, are remembered,
 * so repeated queries for one device skip the scan.
 */
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdlib>
#include <string_view>

#include "platform/utf.h"
#include "platform/volumes.h"

namespace kartevo {

namespace {

// The link names of /dev/disk/by-label escape unusual bytes as \xHH (udev's encoding).
std::string unescapeLabel(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // "My\x20Disk" becomes "My Disk". A backslash not followed by x and two hex digits is kept
        // as written.
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
            const std::string hex(name.substr(i + 2, 2));
            char* end = nullptr;
            const long value = std::strtol(hex.c_str(), &end, 16);
            if (end == hex.c_str() + 2) {
                out.push_back(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        out.push_back(name[i]);
    }
    return out;
}

}  // namespace

VolumesLinux::VolumesLinux(std::string labelFolder) : labelFolder_(std::move(labelFolder)) {}

std::optional<std::u16string> VolumesLinux::label(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return labelOfDevice(st.st_dev);
}

std::u16string VolumesLinux::labelOfDevice(uint64_t device) {
    if (cacheValid_ && cachedDevice_ == device) return cachedLabel_;
    std::u16string result;
    if (DIR* dir = ::opendir(labelFolder_.c_str())) {
        while (const dirent* d = ::readdir(dir)) {
            // Skips "." and ".." along with any other names that start with a dot.
            if (d->d_name[0] == '.') continue;
            struct stat node {};
            const std::string link = labelFolder_ + "/" + d->d_name;
            // stat follows the link, so st_rdev is that of the device the link points to.
            if (::stat(link.c_str(), &node) == 0 && S_ISBLK(node.st_mode) &&
                node.st_rdev == device) {
                result = utf8ToUtf16(unescapeLabel(d->d_name));
                break;
            }
        }
        ::closedir(dir);
    }
    cacheValid_ = true;
    cachedDevice_ = device;
    cachedLabel_ = result;
    return result;
}

std::optional<Capacity> VolumesLinux::capacity(const std::string& path) {
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) return std::nullopt;
    Capacity c;
    c.totalBytes = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    // f_bfree counts every free block, including any kept for a privileged user. Both counts are
    // in f_frsize units, so 1,000,000 blocks of 4096 bytes make 4,096,000,000 bytes.
    c.freeBytes = static_cast<uint64_t>(vfs.f_bfree) * vfs.f_frsize;
    return c;
}

}  // namespace kartevo
