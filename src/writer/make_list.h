#pragma once
// One list, from the paths to the written file: the road every run takes, whether it was
// started by a drop, the command line, the multi-folder page or the whole-drive page.
//
// makeList is safe to call on a worker thread while another thread shows the progress: it
// changes no process-wide state, reaches the person only through `Interaction` (whose
// implementation must be callable from that thread), and works on its own copy of the
// settings. What the run changes in the settings comes back in the result, for the caller to
// apply to the record it keeps.
#include <optional>
#include <string>
#include <vector>

#include "collect/archive_expander.h"
#include "collect/collect_context.h"
#include "collect/interaction.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "settings/settings_block.h"
#include "writer/list_destination.h"

namespace kartevo {

struct ListRequest {
    RunStart start = RunStart::Drop;
    // Native paths, absolute. A whole-drive run has one: the mount point it lists.
    std::vector<std::string> paths;
    // Options of the basic page that have no place in the settings record.
    BasicPageOptions page;
    ListDestination destination;
    // The command line's -C: the HTML body colour for this list only; empty otherwise.
    std::u16string backColorOverride;
};

struct ListServices {
    FileSystem& fs;
    Volumes& volumes;
    Interaction& ui;
    const Clock& clock;
    ArchiveExpander* archives = nullptr;  // none: archives stay plain files
};

enum class ListOutcome {
    Written,       // the list is in its file or on the clipboard
    Declined,      // the person cancelled the save dialog or declined to overwrite
    Cancelled,     // stopped from the progress display, or by a date range that is wrong
    Failed,        // the list could not be written; the person was told
    NothingFound,  // a multi-folder or whole-drive run found no entry; the person was told
};

struct ListResult {
    ListOutcome outcome = ListOutcome::Failed;
    // The date range's start lay after its end: the range box is to be cleared.
    bool dateRangeSwitchedOff = false;
    // The list file settled for this run (also when writing then failed or was declined):
    // kept as lastOutputFolder and lastOutputFile for display and for the next run.
    std::optional<std::string> listPath;

    // Writes the changes above into the record the caller keeps.
    void applyTo(SettingsBlock& settings) const;
};

ListResult makeList(const ListRequest& request, const SettingsBlock& settings,
                    ListServices& services);

}  // namespace kartevo
