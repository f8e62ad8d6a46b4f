/*
 * Finds the folder of the running executable and reads the updater's settings file from it.
 */
#include "update/program_folder.h"

#include <unistd.h>

#include <vector>

namespace kartevo::update {

std::string programFolder() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink writes no terminating NUL and cuts the result silently. A result that fills the
        // buffer may be cut, so the buffer doubles and the call is repeated.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return ".";
        if (static_cast<size_t>(n) < buffer.size()) {
            const std::string exe(buffer.data(), static_cast<size_t>(n));
            const size_t slash = exe.rfind('/');
            if (slash == std::string::npos) return ".";
            // An executable directly in the root, such as "/prog", gives "/".
            return slash == 0 ? std::string("/") : exe.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

UpdateConfig loadConfig(FileOps& files, const std::string& folder) {
    const auto text = files.readFile(folder + "/" + kConfigFileName);
    // When readFile gives nothing, the built-in values are used.
    return text ? UpdateConfig::fromText(*text) : UpdateConfig{};
}

}  // namespace kartevo::update
