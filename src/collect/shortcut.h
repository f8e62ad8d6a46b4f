#pragma once
#include <string>

#include "platform/file_system.h"

namespace kartevo {

// The target of a shortcut, as an absolute native path: a symbolic link that leads somewhere,
// or a Windows .lnk file (ending compared without case) whose target exists on this system.
// Empty for everything else, which is then listed as a plain file.
std::string ResolveShortcut(FileSystem& fs, int folderFd, const std::string& name, EntryKind kind);

}  // namespace kartevo
