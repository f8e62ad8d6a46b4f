/*
 * Keeps the profile index: one fixed-size ProfileRecord per profile number, at offset number ×
 * record size, read with pread and rewritten in place with pwrite. Each ProfileIndex read or write
 * opens the index anew through a scoped descriptor and never creates it, while recordCount uses
 * stat instead. nextNumber combines the state's lastProfileNumber with the record count.
 * createProfile and saveAsNewProfile take that number, store it in AppState, write the profile's
 * files and then its index record. deleteProfile and switchProfile work on the same SettingsFiles
 * and AppState.
 */
#include "settings/profile_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

namespace kartevo {

namespace {

// In off_t so that every offset product below is computed in the file-offset type.
constexpr off_t kRecordSize = sizeof(ProfileRecord);

// Owns one descriptor and closes it when it leaves scope, on every return path; a failed open (-1)
// is held but never closed, and copying is barred so the descriptor is closed once.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

// Profile 3 lies at 3 × 516 = 1548; the cast comes before the multiply, so the product cannot
// overflow int.
off_t recordOffset(int profile) {
    return static_cast<off_t>(profile) * kRecordSize;
}

}  // namespace

std::u16string cutProfileName(std::u16string_view text, size_t limit) {
    if (text.size() <= limit) return std::u16string(text);
    size_t n = limit;
    // A high surrogate as the last kept unit would lose its partner, so it is dropped too: limit 3
    // on "ab" followed by a pair keeps only "ab". A limit of 0 gives an empty string.
    if (n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
    return std::u16string(text.substr(0, n));
}

bool ProfileIndex::readRecord(int fd, int profile, ProfileRecord& record) const {
    // Zeroed first, so the bytes a short file does not hold read as zeros.
    std::memset(&record, 0, sizeof record);
    auto* bytes = reinterpret_cast<char*>(&record);
    size_t got = 0;
    while (got < sizeof record) {
        const ssize_t n = ::pread(fd, bytes + got, sizeof record - got,
                                  recordOffset(profile) + static_cast<off_t>(got));
        // Retried after a signal; end of file (0) or any other error ends the read with what was
        // got so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    // True when at least one byte came, so a record cut short still counts as read.
    return got > 0;
}

std::vector<ProfileRow> ProfileIndex::list(int lastProfileNumber) const {
    std::vector<ProfileRow> rows;
    const Descriptor index(::open(files_.profileIndexFileName().c_str(), O_RDONLY | O_CLOEXEC));
    if (!index.valid()) return rows;
    // One heap block, reused for the settings load of every profile.
    auto scratch = std::make_unique<SettingsBlock>();
    // Stops at the first record that cannot be read, so numbers past the end of the index are not
    // tried; a negative lastProfileNumber lists nothing.
    for (int p = 0; p >= 0 && p <= lastProfileNumber; ++p) {
        ProfileRecord record;
        if (!readRecord(index.get(), p, record)) break;
        // Only the value 1 means deleted; a profile whose settings file does not open is left out
        // as well.
        if (record.deleted == 1) continue;
        if (!files_.loadSettings(p, *scratch)) continue;
        rows.push_back({p, std::u16string(fieldText(record.name)),
                        std::u16string(fieldText(scratch->lastSaved))});
    }
    return rows;
}

std::u16string ProfileIndex::name(int profile) const {
    if (profile < 0) return {};
    const Descriptor index(::open(files_.profileIndexFileName().c_str(), O_RDONLY | O_CLOEXEC));
    ProfileRecord record;
    if (!index.valid() || !readRecord(index.get(), profile, record)) return {};
    return std::u16string(fieldText(record.name));
}

int ProfileIndex::recordCount() const {
    struct stat st {};
    // A missing index, or anything that is not a regular file, counts as no records.
    if (::stat(files_.profileIndexFileName().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
    // Rounds a part record up: 1040 bytes give (1040 + 515) / 516 = 3.
    const off_t records = (st.st_size + kRecordSize - 1) / kRecordSize;
    return records > INT_MAX ? INT_MAX : static_cast<int>(records);
}

bool ProfileIndex::writeRecord(int profile, bool deleted, std::u16string_view name) const {
    if (profile < 0) return false;
    // Zero-filled, so the units after the name's NUL are zero in the file.
    ProfileRecord record{};
    record.deleted = deleted ? 1 : 0;
    setFieldText(record.name, name);
    // Opened without O_CREAT, so a missing index makes the write fail.
    const Descriptor index(::open(files_.profileIndexFileName().c_str(), O_RDWR | O_CLOEXEC));
    if (!index.valid()) return false;
    // Writing past the end of a short file leaves zero records in between.
    return ::pwrite(index.get(), &record, sizeof record, recordOffset(profile)) ==
           static_cast<ssize_t>(sizeof record);
}

bool ProfileIndex::markDeleted(int profile) const {
    if (profile < 0) return false;
    const Descriptor index(::open(files_.profileIndexFileName().c_str(), O_RDWR | O_CLOEXEC));
    if (!index.valid()) return false;
    // Only the four bytes of the deleted field at the start of the record are written, so the name
    // stays.
    const int32_t deleted = 1;
    return ::pwrite(index.get(), &deleted, sizeof deleted, recordOffset(profile)) ==
           static_cast<ssize_t>(sizeof deleted);
}

std::optional<int> ProfileIndex::nextNumber(int lastProfileNumber) const {
    // Example: lastProfileNumber 2 and 5 records give highest 4 and number 5; an empty index with
    // 0 gives 1, so profile 0 is never handed out. The check below keeps the +1 from overflowing.
    const int highest = std::max({lastProfileNumber, recordCount() - 1, 0});
    if (highest >= INT_MAX - 1) return std::nullopt;
    return highest + 1;
}

void saveProfile(const SettingsFiles& files, int profile, SettingsBlock& record,
                 const std::vector<std::u16string>& folders, time_t now) {
    // The folder list is written first; saveSettings then stamps lastSaved in the caller's record.
    // Both results are ignored.
    files.saveFolderList(profile, folders);
    files.saveSettings(profile, record, now);
}

std::optional<int> createProfile(const SettingsFiles& files, AppState& state,
                                 const SettingsBlock& record,
                                 const std::vector<std::u16string>& folders, time_t now) {
    const ProfileIndex index(files);
    const auto n = index.nextNumber(state.lastProfileNumber);
    if (!n) return std::nullopt;
    struct stat st {};
    // An existing settings file under the new number is kept as it is; only its index record is
    // rewritten.
    if (::stat(files.settingsFileName(*n).c_str(), &st) != 0) {
        // The stamp goes into the written copy only.
        auto copy = std::make_unique<SettingsBlock>(record);
        files.saveSettings(*n, *copy, now);
        files.saveFolderList(*n, folders);
    }
    // The state takes the number even when the file writes or the index write fail.
    state.lastProfileNumber = *n;
    index.writeRecord(*n, false, u"新規");
    return n;
}

bool deleteProfile(const SettingsFiles& files, int profile) {
    // The result of the mark is ignored; a settings file that is already gone counts as removed.
    ProfileIndex(files).markDeleted(profile);
    return ::unlink(files.settingsFileName(profile).c_str()) == 0 || errno == ENOENT;
}

void switchProfile(const SettingsFiles& files, AppState& state, SettingsBlock& record,
                   std::vector<std::u16string>& folders, int profile, bool saveFirst, time_t now) {
    // Saved under state.currentProfile before it changes, so the old profile receives the old
    // record.
    if (saveFirst) saveProfile(files, state.currentProfile, record, folders, now);
    state.currentProfile = profile;
    files.loadSettings(profile, record);
    folders = files.loadFolderList(profile);
}

std::optional<int> saveAsNewProfile(const SettingsFiles& files, AppState& state,
                                    SettingsBlock& record,
                                    const std::vector<std::u16string>& folders,
                                    std::u16string_view name, time_t now) {
    const ProfileIndex index(files);
    const auto n = index.nextNumber(state.lastProfileNumber);
    if (!n) return std::nullopt;
    // The state changes before anything is written, and neither the file writes nor the index
    // write are checked.
    state.lastProfileNumber = *n;
    state.currentProfile = *n;
    saveProfile(files, *n, record, folders, now);
    index.writeRecord(*n, false, name);
    return n;
}

}  // namespace kartevo
