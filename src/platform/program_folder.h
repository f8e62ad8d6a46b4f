#pragma once
#include <string>

namespace kartevo {

// The folder that holds the running program (from /proc/self/exe), without a final "/".
std::string programFolder();

// Where the settings files live: the program folder when it is writable, otherwise
// $XDG_CONFIG_HOME/kartevo (default ~/.config/kartevo), created when missing.
std::string settingsFolder(const std::string& programFolder);

// The folder the program was started in.
std::string currentFolder();

// `path` made absolute against `base` and cleaned of ".", ".." and repeated "/" by text,
// the way a full path name is formed from a typed one.
std::string absolutePath(const std::string& path, const std::string& base);

}  // namespace kartevo
