#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "collect/interaction.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "settings/profile_index.h"

namespace kartevo {

struct CommandLineEnvironment {
    FileSystem& fs;
    Volumes& volumes;
    Interaction& ui;
    const Clock& clock;
    std::string startFolder;     // where relative paths and -O are resolved
    std::string programFolder;   // the folder of the program file
    std::string settingsFolder;  // where the settings files live
    std::string lockPath;        // the single-instance lock
    std::FILE* output = stdout;  // where the usage text goes
    // A bare -P: lets the person choose one of the listed profiles (the window's profile
    // screen, or the terminal). Nothing chosen: the run ends with status 0.
    std::function<std::optional<int>(const std::vector<ProfileRow>&)> pickProfile = nullptr;
    std::FILE* errors = stderr;  // where "no profile was chosen" goes
};

// kartevo started with arguments: one list made from the named paths, without windows.
// Returns the exit status: 0 when the list was written or nothing was asked, or the person
// declined; 1 when the list could not be written or another error stopped the run.
int RunCommandLine(const std::vector<std::string>& args, CommandLineEnvironment& env);

}  // namespace kartevo
