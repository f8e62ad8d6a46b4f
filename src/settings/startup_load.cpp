/*
 * Sets defaults in the state and the record, overlays whatever the state and settings files hold,
 * and creates the index and the settings file of the profile in use when they are missing.
 */
#include "settings/startup_load.h"

#include <cstring>

namespace kartevo {

StartupResult startupLoad(const SettingsFiles& files, time_t now, std::u16string_view programFolder,
                          SettingsBlock& record, AppState& state) {
    StartupResult result;
    std::memset(&state, 0, sizeof state);
    seedSettings(record, now);
    state.windowLeft = AppState::kNoWindowPlace;
    state.currentProfile = 0;
    state.expanded = 1;

    // The result is ignored: a missing or short state file keeps the defaults set above.
    files.loadAppState(state);
    if (state.currentProfile < 0) state.currentProfile = 0;  // a damaged state file

    if (!files.profileIndexExists()) files.createProfileIndex();

    // Read after the state so the profile in use is known; a file that does not open counts as a
    // first start.
    if (!files.loadSettings(state.currentProfile, record)) {
        result.firstStart = true;
        firstRunDefaults(record, now, programFolder);
        files.saveSettings(state.currentProfile, record, now);
    }
    if (record.forceConfirmOnStart == 1) record.confirmOverwrite = 1;
    record.reserved1644 = 0;
    return result;
}

}  // namespace kartevo
