#pragma once
// One update check, as the worker thread runs it: fetch the definition, compare, ask, test
// whether `kartevo` runs, download the newer files (each only with a valid signature),
// rewrite "kartevo.ver" and tell the person how it went.
#include <chrono>
#include <string>

#include "platform/instance_lock.h"
#include "update/download_exchange.h"
#include "update/file_ops.h"
#include "update/update_config.h"
#include "update/update_ui.h"
#include "update/version_file.h"

namespace kartevo::update {

class UpdateCheck {
  public:
    enum class Outcome {
        Completed,          // up to date now (also when nothing was to be updated)
        Declined,           // the person said No
        ProgramRunning,     // `kartevo` runs and one of its slots was to change
        DefinitionMissing,  // "kartevo.udt" could not be fetched
        SomeFailed,         // at least one file was not replaced
        LockFailed,         // the name "kartevo" could not be made: the updater ends with -1
        NoPublisherKey,     // files were newer, but without a key none could be checked
    };

    struct Services {
        FileOps& files;
        DownloadExchange& exchange;
        InstanceLock& lock;
        UpdateUi& ui;
    };

    // `downloadLimit` bounds each wait for a download (the client ends its own requests
    // sooner; this only guards against a timer that no longer runs).
    UpdateCheck(std::string programFolder, const UpdateConfig& config, Services services,
                std::chrono::milliseconds downloadLimit);

    Outcome run();
    // Slot 3 was newer and the new updater now waits, verified, as "_update".
    bool updaterReplaced() const { return updaterReplaced_; }

  private:
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // Downloads the slot's file and puts it in place; false (and the person told) on failure.
    bool replaceSlotFile(int slot);
    // Puts the downloaded file in its place when its signature is valid.
    bool placeVerifiedFile(int slot, const DownloadResult& download);
    InstalledVersions readInstalled();

    std::string folder_;
    const UpdateConfig& config_;
    Services services_;
    std::chrono::milliseconds downloadLimit_;
    bool updaterReplaced_ = false;
};

}  // namespace kartevo::update
