#pragma once
#include <ctime>
#include <string_view>

#include "settings/settings_block.h"
#include "settings/settings_files.h"

namespace kartevo {

struct StartupResult {
    bool firstStart = false;  // no settings file of the profile in use existed
};

// The settings load made once at start-up: the state record, the profile index (created
// when missing), and the settings of the profile in use (created with the first-run defaults
// when missing). The Ctrl-key test of the desktop is not part of it.
StartupResult startupLoad(const SettingsFiles& files, time_t now, std::u16string_view programFolder,
                          SettingsBlock& record, AppState& state);

}  // namespace kartevo
