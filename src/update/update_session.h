#pragma once
// The running updater without its face: the download client, the timer's work, the worker
// thread of the update check and the run-wide flags. The window and the terminal each drive
// it: they call `tick` every 10 ms and show what it reports.
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "platform/instance_lock.h"
#include "update/download_exchange.h"
#include "update/file_ops.h"
#include "update/http_client.h"
#include "update/update_check.h"
#include "update/update_config.h"
#include "update/update_ui.h"

namespace kartevo::update {

class UpdateSession {
  public:
    struct Services {
        FileOps& files;
        InstanceLock& lock;
        UpdateUi& ui;
        HttpTrace* trace;
    };

    UpdateSession(std::string programFolder, UpdateConfig config, Services services);
    ~UpdateSession();
    UpdateSession(const UpdateSession&) = delete;
    UpdateSession& operator=(const UpdateSession&) = delete;

    // The version lines from "kartevo.ver" alone, as shown at start.
    std::string startVersionLines();

    // Starts the update check on the worker thread; false when one is still running.
    bool startCheck();
    bool workerRunning() const { return workerRunning_.load(); }
    // The outcome of the last finished check.
    std::optional<UpdateCheck::Outcome> lastOutcome() const;

    struct TickView {
        bool busyCopy = false;  // the client's busy flag as seen before this tick
        double doneFraction = 0.0;
    };
    // The timer's work: progress, the busy copy, and starting the download the check waits for.
    TickView tick();

    // A newer updater arrived this run and waits, verified, as "_update".
    bool updaterReplaced() const { return updaterReplaced_.load(); }
    const std::string& programFolder() const { return folder_; }
    const UpdateConfig& config() const { return config_; }

    // Ends the worker's waits for downloads at once; it goes on to its end without them.
    void cancelWaits() { exchange_.cancel(); }
    // Ends the worker's waits and waits for the worker to end (it still finishes talking to
    // the person, so the caller must keep serving `UpdateUi` calls meanwhile).
    void stop();

  private:
    std::string folder_;
    UpdateConfig config_;
    Services services_;
    DownloadExchange exchange_;
    HttpClient client_;
    std::thread worker_;
    std::atomic<bool> workerRunning_{false};
    std::atomic<bool> updaterReplaced_{false};
    std::atomic<int> lastOutcome_{-1};
};

// The download limits for a configuration.
HttpLimits limitsFor(const UpdateConfig& config);

}  // namespace kartevo::update
