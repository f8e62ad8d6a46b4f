/*
 * Moves one download at a time through four phases under one mutex. fetch puts an address in
 * Pending, takePendingUrl moves it to Taken, and updateBusy moves it to Done once the client is
 * idle. fetch then returns the phase to Idle along with the result. Every transition notifies
 * changed_, which both waits in fetch watch.
 */
#include "update/download_exchange.h"

namespace kartevo::update {

DownloadResult DownloadExchange::fetch(const std::string& url, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Both waits share this one deadline, so limit bounds the whole call.
    const auto until = std::chrono::steady_clock::now() + limit;
    // A download given up earlier may still be closing.
    changed_.wait_until(lock, until, [&] { return phase_ == Phase::Idle || cancelled_; });
    DownloadResult failed;
    failed.failure = "not fetched in time";
    if (cancelled_ || phase_ != Phase::Idle) return failed;
    pendingUrl_ = url;
    phase_ = Phase::Pending;
    changed_.wait_until(lock, until, [&] { return phase_ == Phase::Done || cancelled_; });
    if (phase_ == Phase::Done) {
        phase_ = Phase::Idle;
        changed_.notify_all();
        return result_;
    }
    // The download is still Pending because the timer never took the address, so it is withdrawn
    // at once.
    if (phase_ == Phase::Pending) {
        pendingUrl_.clear();
        phase_ = Phase::Idle;
    } else {
        closeRequested_ = true;  // the timer closes it; its result is dropped
    }
    return failed;
}

std::optional<std::string> DownloadExchange::takePendingUrl() {
    std::lock_guard lock(mutex_);
    if (phase_ != Phase::Pending) return std::nullopt;
    phase_ = Phase::Taken;
    std::string url;
    url.swap(pendingUrl_);
    return url;
}

void DownloadExchange::updateBusy(bool busy, const DownloadResult& resultWhenIdle) {
    std::lock_guard lock(mutex_);
    busyCopy_ = busy;
    // Only a drop of busy after a Taken download ends it; any other call just records the flag.
    if (phase_ != Phase::Taken || busy) return;
    if (closeRequested_) {
        closeRequested_ = false;
        phase_ = Phase::Idle;
    } else {
        result_ = resultWhenIdle;
        phase_ = Phase::Done;
    }
    changed_.notify_all();
}

// The request is not cleared here; it stays set until updateBusy sees the abandoned download idle.
bool DownloadExchange::takeCloseRequest() {
    std::lock_guard lock(mutex_);
    return closeRequested_ && phase_ == Phase::Taken;
}

void DownloadExchange::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    changed_.notify_all();
}

bool DownloadExchange::busyCopy() const {
    std::lock_guard lock(mutex_);
    return busyCopy_;
}

}  // namespace kartevo::update
