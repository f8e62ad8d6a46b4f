/*
 * Names the settings files of one folder and moves the records between memory and those files
 * through FileSystem. Fixed records (settings and state) are read with readPrefix and written
 * whole with writeFileAtomically. A folder list is an int32 count followed by entries of 1024
 * UTF-16 units (2048 bytes), each NUL-terminated and cut to 1023 units. The profile index is only
 * named, tested and created here; ProfileIndex reads and writes it.
 */
#include "settings/settings_files.h"

#include <cstring>

namespace kartevo {

namespace {

constexpr size_t kFolderEntryUnits = 1024;
constexpr size_t kFolderEntryBytes = kFolderEntryUnits * 2;

}  // namespace

std::string SettingsFiles::settingsFileName(int profile) const {
    // Profile 0 uses "kartevou.dat", and profile 3 uses "kartevou3.dat".
    return path(profile == 0 ? "kartevou.dat" : "kartevou" + std::to_string(profile) + ".dat");
}

std::string SettingsFiles::folderListFileName(int profile) const {
    // Profile 0 uses "kartevoud.dat", and profile 3 uses "kartevou3d.dat".
    return path(profile == 0 ? "kartevoud.dat" : "kartevou" + std::to_string(profile) + "d.dat");
}

std::string SettingsFiles::appStateFileName() const {
    return path("kartevocu.dat");
}
std::string SettingsFiles::profileIndexFileName() const {
    return path("kartevopu.dat");
}

bool SettingsFiles::readPrefix(const std::string& file, void* record, size_t size) const {
    UniqueFd fd = fs_.openForReading(FileSystem::kCurrentFolder, file);
    if (!fd.valid()) return false;
    // Read into a scratch copy first, so that a read error halfway leaves the record whole.
    std::string scratch(size, '\0');
    // A negative count is a failure; otherwise only the n bytes read reach the record, so a short
    // file leaves the rest of the record as it was.
    const int64_t n = readFull(fd.get(), scratch.data(), size);
    if (n < 0) return false;
    std::memcpy(record, scratch.data(), static_cast<size_t>(n));
    return true;
}

bool SettingsFiles::loadSettings(int profile, SettingsBlock& record) const {
    return readPrefix(settingsFileName(profile), &record, sizeof record);
}

bool SettingsFiles::saveSettings(int profile, SettingsBlock& record, time_t now) const {
    // Stamped before the write, so the caller's record and the file carry the same lastSaved.
    setFieldText(record.lastSaved, lastSavedText(now));
    return writeFileAtomically(fs_, settingsFileName(profile), &record, sizeof record);
}

bool SettingsFiles::loadAppState(AppState& state) const {
    return readPrefix(appStateFileName(), &state, sizeof state);
}

bool SettingsFiles::saveAppState(const AppState& state) const {
    return writeFileAtomically(fs_, appStateFileName(), &state, sizeof state);
}

std::vector<std::u16string> SettingsFiles::loadFolderList(int profile) const {
    std::vector<std::u16string> folders;
    std::string content;
    if (!readWholeFile(fs_, folderListFileName(profile), content)) return folders;
    // Fewer than 4 bytes cannot hold the count, so the list is empty.
    if (content.size() < 4) return folders;
    int32_t count = 0;
    std::memcpy(&count, content.data(), 4);
    // The count is trusted only as far as the file holds entries.
    for (int32_t i = 0; i < count; ++i) {
        const size_t offset = 4 + static_cast<size_t>(i) * kFolderEntryBytes;
        if (offset + kFolderEntryBytes > content.size()) break;
        char16_t units[kFolderEntryUnits];
        std::memcpy(units, content.data() + offset, kFolderEntryBytes);
        folders.emplace_back(fieldText(units));
    }
    return folders;
}

bool SettingsFiles::saveFolderList(int profile, const std::vector<std::u16string>& folders) const {
    // Zero-filled, and each entry is built in a zeroed array, so the units behind every NUL are
    // zero.
    std::string content(4 + folders.size() * kFolderEntryBytes, '\0');
    const auto count = static_cast<int32_t>(folders.size());
    std::memcpy(content.data(), &count, 4);
    for (size_t i = 0; i < folders.size(); ++i) {
        char16_t units[kFolderEntryUnits] = {};
        setFieldText(units, folders[i]);
        std::memcpy(content.data() + 4 + i * kFolderEntryBytes, units, kFolderEntryBytes);
    }
    return writeFileAtomically(fs_, folderListFileName(profile), content.data(), content.size());
}

bool SettingsFiles::profileIndexExists() const {
    // The index counts as existing when it opens for reading.
    return fs_.openForReading(FileSystem::kCurrentFolder, profileIndexFileName()).valid();
}

bool SettingsFiles::createProfileIndex() const {
    // The deleted field is 0, so profile 0 starts live under this name.
    ProfileRecord record{};
    setFieldText(record.name, u"無題");
    return writeFileAtomically(fs_, profileIndexFileName(), &record, sizeof record);
}

}  // namespace kartevo
