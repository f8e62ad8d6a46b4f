#pragma once
// Where the updater and the files it keeps up to date live.
#include <string>

#include "update/file_ops.h"
#include "update/update_config.h"

namespace kartevo::update {

// The folder of the running program (/proc/self/exe); "." when it cannot be read.
std::string programFolder();

// "update.cfg" of the folder; the built-in values when it is missing.
UpdateConfig loadConfig(FileOps& files, const std::string& folder);

}  // namespace kartevo::update
