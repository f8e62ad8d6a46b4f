#pragma once
// The profile index "kartevopu.dat" and the operations on profiles: list, create, rename,
// delete, switch and save as a new profile. Records are 516 bytes, the record of profile p at
// p × 516; they are only appended or rewritten in place, so a deleted number is never handed
// out again. The index is opened without creating it (start-up creates it).
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_block.h"
#include "settings/settings_files.h"

namespace kartevo {

// A live profile whose settings file opens, as the profile screen shows it.
struct ProfileRow {
    int number = 0;
    std::u16string name;
    std::u16string lastSaved;  // the settings file's own stamp
};

// The name dialog keeps this many UTF-16 units of a name.
constexpr size_t kProfileNameDialogLimit = 200;
// A name typed in place is cut to what the record holds.
constexpr size_t kProfileNameRecordLimit = 255;

// `text` cut to `limit` UTF-16 units, never between the two halves of a surrogate pair.
std::u16string cutProfileName(std::u16string_view text, size_t limit);

class ProfileIndex {
  public:
    explicit ProfileIndex(const SettingsFiles& files) : files_(files) {}

    // Profiles 0 to `lastProfileNumber` that are live and have a settings file, by number.
    // Reading stops where the index ends; a record cut short is read as far as it goes.
    std::vector<ProfileRow> list(int lastProfileNumber) const;
    // The name in the record of `profile`; empty when it cannot be read.
    std::u16string name(int profile) const;
    // Records the file holds (a part record counts); 0 when it does not open.
    int recordCount() const;
    // Writes the record of `profile` at its place, in the existing file only; numbers between
    // the end of a short file and `profile` read as zero records. False when the file does
    // not open or the write fails.
    bool writeRecord(int profile, bool deleted, std::u16string_view name) const;
    // Sets the deleted field of the record, keeping its name.
    bool markDeleted(int profile) const;
    // The number a new profile gets: one above `lastProfileNumber` and above every record of
    // the index, so that no number in use or deleted is handed out again, even when the state
    // file was lost. Nothing when the numbers are used up.
    std::optional<int> nextNumber(int lastProfileNumber) const;

  private:
    bool readRecord(int fd, int profile, ProfileRecord& record) const;

    const SettingsFiles& files_;
};

// The record and folder list of the profile in use, written to its files (lastSaved stamped).
void saveProfile(const SettingsFiles& files, int profile, SettingsBlock& record,
                 const std::vector<std::u16string>& folders, time_t now);

// A new profile "新規" from the record and folders (written only when its settings file does
// not exist yet; the record itself is not stamped). The profile in use stays. Returns the
// new number, or nothing when no number is left.
std::optional<int> createProfile(const SettingsFiles& files, AppState& state,
                                 const SettingsBlock& record,
                                 const std::vector<std::u16string>& folders, time_t now);

// Marks the profile deleted and removes its settings file (its folder list stays). False when
// the settings file could not be removed.
bool deleteProfile(const SettingsFiles& files, int profile);

// Makes `profile` the one in use: with `saveFirst` the profile in use is saved first; then its
// settings (a missing file leaves the record as it is) and folder list are loaded.
void switchProfile(const SettingsFiles& files, AppState& state, SettingsBlock& record,
                   std::vector<std::u16string>& folders, int profile, bool saveFirst, time_t now);

// Saves the record and folders as a new profile named `name`, which becomes the one in use;
// the profile in use before is not written. Nothing (and nothing written) when no number is
// left.
std::optional<int> saveAsNewProfile(const SettingsFiles& files, AppState& state,
                                    SettingsBlock& record,
                                    const std::vector<std::u16string>& folders,
                                    std::u16string_view name, time_t now);

}  // namespace kartevo
