#pragma once
// The hand-over between the update check (worker thread) and the timer that drives the
// download client: the next address to fetch, the client's busy flag as the timer last saw
// it, and the result of the download. Guarded by a mutex; every wait is bounded.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "update/http_client.h"

namespace kartevo::update {

class DownloadExchange {
  public:
    // Worker: hands `url` over and waits until its download has ended, at most `limit`.
    // A download that does not end in time is closed and reported as failed.
    DownloadResult fetch(const std::string& url, std::chrono::milliseconds limit);

    // Timer: the address waiting to be fetched, taken so that it is fetched once.
    std::optional<std::string> takePendingUrl();
    // Timer: the client's busy flag now and, when it is not busy, the result it holds.
    // Ends the worker's wait once a taken download is no longer busy.
    void updateBusy(bool busy, const DownloadResult& resultWhenIdle);
    // Timer: true once when the worker gave up waiting and the connection should be closed.
    bool takeCloseRequest();
    // Ends every wait of the worker at once (the program is closing).
    void cancel();

    bool busyCopy() const;

  private:
    enum class Phase { Idle, Pending, Taken, Done };
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Phase phase_ = Phase::Idle;
    std::string pendingUrl_;
    DownloadResult result_;
    bool busyCopy_ = false;
    bool closeRequested_ = false;
    bool cancelled_ = false;
};

}  // namespace kartevo::update
