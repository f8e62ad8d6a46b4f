/*
 * Finds where the program and its settings live, and turns typed paths into absolute ones.
 * programFolder reads the /proc/self/exe link and falls back on currentFolder. settingsFolder uses
 * isPackagedCopy and the program folder's write access to choose either that folder or a per-user
 * config folder, which makeFolders creates.
 */
#include "platform/program_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace kartevo {
namespace {

// Creates the folder and every missing folder above it, each readable by its owner only (a
// new person's ~/.config may not exist yet, nor the folders of a chosen $XDG_CONFIG_HOME).
void makeFolders(const std::string& path) {
    // The search starts at 1 to skip the leading "/", so "/a/b/c" makes "/a" and "/a/b" before
    // "/a/b/c". mkdir's results are not checked, so folders that already exist are passed by.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    }
    ::mkdir(path.c_str(), 0700);
}

}  // namespace

std::string programFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return currentFolder();
        // readlink adds no NUL and fills the whole buffer when the name may have been cut, so only
        // a shorter result is taken; otherwise the buffer doubles and the read is tried again.
        if (static_cast<size_t>(n) < buffer.size()) {
            std::string exe(buffer.data(), static_cast<size_t>(n));
            const size_t slash = exe.rfind('/');
            if (slash == std::string::npos) return currentFolder();
            return slash == 0 ? std::string("/") : exe.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool isPackagedCopy(const std::string& folder) {
    struct stat info {};
    return ::stat((folder + "/" + kPackagedMarker).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string settingsFolder(const std::string& folder) {
    if (!isPackagedCopy(folder) && ::access(folder.c_str(), W_OK) == 0) return folder;
    std::string base;
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        base = config;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        // Without XDG_CONFIG_HOME or HOME, the program folder itself is returned.
        return folder;
    }
    const std::string own = base + "/kartevo";
    makeFolders(own);
    return own;
}

std::string currentFolder() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Any error other than a buffer that is too small falls back on "/".
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

std::string absolutePath(const std::string& path, const std::string& base) {
    const std::string joined = (!path.empty() && path[0] == '/') ? path : base + "/" + path;
    std::vector<std::string> parts;
    size_t pos = 0;
    // The <= lets the part after the final "/" be read. For example, "../b/./c" against "/x" joins
    // to "/x/../b/./c", which keeps "b" and "c" and gives "/b/c"; a ".." at the root is dropped.
    while (pos <= joined.size()) {
        size_t next = joined.find('/', pos);
        if (next == std::string::npos) next = joined.size();
        const std::string part = joined.substr(pos, next - pos);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        pos = next + 1;
    }
    std::string result;
    for (const auto& part : parts) result += "/" + part;
    return result.empty() ? std::string("/") : result;
}

}  // namespace kartevo
