#pragma once
// Everything one list run works with: the job, the options, and the platform services.
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "collect/date_range.h"
#include "collect/interaction.h"
#include "collect/list_job.h"
#include "collect/sorting.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/volumes.h"
#include "settings/settings_block.h"

namespace kartevo {

class ArchiveExpander;

// The modification time of an entry that exists but could not be examined.
constexpr time_t kUnknownTime = std::numeric_limits<time_t>::min();

// Options of the basic page that have no place in the settings record.
struct BasicPageOptions {
    std::u16string wildcard = u"*.*";
    bool sortIncludesDroppedFiles = false;
};

struct CollectServices {
    FileSystem& fs;
    Volumes& volumes;
    Interaction& ui;
    ArchiveExpander* archives = nullptr;  // none: archives stay plain files
};

// How a run was started; the starts differ in a few points (shortcuts, archives and page
// titles of named files, capacity lines).
enum class RunStart { Drop, CommandLine, MultiFolder, WholeDrive };

struct CollectContext {
    ListJob& job;
    SettingsBlock& settings;
    const BasicPageOptions& page;
    CollectServices& services;
    RunStart start;
    LocalTimeConverter times;
    DateRange dateRange;

    CollectContext(ListJob& j, SettingsBlock& s, const BasicPageOptions& p, CollectServices& sv,
                   RunStart st)
        : job(j), settings(s), page(p), services(sv), start(st), dateRange(s, times) {}

    SortOrder sortOrder() const {
        return SortOrder{settings.sortKeyChoice(), settings.sortDescending != 0};
    }

    // Applies the date test; a range whose start lies after its end is reported once,
    // switched off and ends the run.
    bool passesDateTest(WallSeconds date);
    bool dateRangeFailed = false;

    // The folders (device, inode) walked in this pass while shortcuts are followed.
    std::set<std::pair<uint64_t, uint64_t>> walkedFolders;

    // The date of a status; none when the entry could not be examined.
    WallSeconds dateOf(const FileStatus& status) {
        return status.mtime == kUnknownTime ? ListEntry::kNoDate : times.toWall(status.mtime);
    }
};

}  // namespace kartevo
