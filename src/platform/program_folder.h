#pragma once
#include <string>

namespace kartevo {

// The folder that holds the running program (from /proc/self/exe), without a final "/".
std::string programFolder();

// The name of the marker file that an installation (`cmake --install`, the Debian package)
// puts in the program folder: the installer owns the files there, so nothing of the program
// writes beside them.
inline constexpr const char* kPackagedMarker = "packaged";

// True when `programFolder` holds the marker as a regular file.
bool isPackagedCopy(const std::string& programFolder);

// Where the settings files live: the program folder when it is writable and not an installed
// copy, otherwise $XDG_CONFIG_HOME/kartevo (default ~/.config/kartevo), created with any
// missing folder above it (mode 0700).
// An installed copy needs the second place even for root, who could write to it: the files
// would be left behind when the package is removed, and shared by every administrator.
std::string settingsFolder(const std::string& programFolder);

// The folder the program was started in.
std::string currentFolder();

// `path` made absolute against `base` and cleaned of ".", ".." and repeated "/" by text,
// the way a full path name is formed from a typed one.
std::string absolutePath(const std::string& path, const std::string& base);

}  // namespace kartevo
