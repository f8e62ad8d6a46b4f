#pragma once
// The files of the settings: per-profile settings and folder lists, the state record and the
// profile index, all in one folder (the program folder, or the user's configuration folder).
#include <ctime>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "settings/settings_block.h"

namespace kartevo {

class SettingsFiles {
  public:
    SettingsFiles(FileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {}

    const std::string& folder() const { return folder_; }

    std::string settingsFileName(int profile) const;
    std::string folderListFileName(int profile) const;
    std::string appStateFileName() const;
    std::string profileIndexFileName() const;

    // Reads up to 22820 bytes into the start of the record; false (record untouched) when the
    // file does not open. A short file changes only the bytes it holds.
    bool loadSettings(int profile, SettingsBlock& record) const;
    // Stamps lastSaved and writes the whole record. A file that cannot be written is skipped.
    bool saveSettings(int profile, SettingsBlock& record, time_t now) const;

    bool loadAppState(AppState& state) const;
    bool saveAppState(const AppState& state) const;

    std::vector<std::u16string> loadFolderList(int profile) const;
    bool saveFolderList(int profile, const std::vector<std::u16string>& folders) const;

    bool profileIndexExists() const;
    bool createProfileIndex() const;  // the single record {0, "無題"}

  private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    bool readPrefix(const std::string& file, void* record, size_t size) const;

    FileSystem& fs_;
    std::string folder_;
};

}  // namespace kartevo
