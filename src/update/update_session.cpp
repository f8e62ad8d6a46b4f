/*
 * Ties the HTTP client, the DownloadExchange and the worker thread together. The check runs on the
 * worker and leaves its download requests in the exchange. tick, called on the driving thread,
 * carries close requests, busy state and results between exchange and client and starts any
 * pending URL. The outcome and the updater flag come back through atomics.
 */
#include "update/update_session.h"

#include "update/http_url.h"

namespace kartevo::update {

// Connecting and silence share timeoutSeconds; totalTimeoutSeconds caps a whole download.
HttpLimits limitsFor(const UpdateConfig& config) {
    HttpLimits limits;
    limits.connectTimeout = std::chrono::seconds(config.timeoutSeconds);
    limits.idleTimeout = std::chrono::seconds(config.timeoutSeconds);
    limits.totalTimeout = std::chrono::seconds(config.totalTimeoutSeconds);
    return limits;
}

UpdateSession::UpdateSession(std::string programFolder, UpdateConfig config, Services services)
    : folder_(std::move(programFolder)),
      config_(std::move(config)),
      services_(services),
      client_(folder_, limitsFor(config_), services.trace) {}

UpdateSession::~UpdateSession() {
    stop();
    client_.closeConnection();
}

std::string UpdateSession::startVersionLines() {
    const auto text = services_.files.readFile(folder_ + "/" + kInstalledVersionsName);
    return versionLinesAtStart(text ? VersionFile::fromText(*text) : VersionFile{});
}

bool UpdateSession::startCheck() {
    // exchange(true) tests and claims the running flag in one step, so two calls cannot start two
    // workers; a worker that has already finished is joined before its thread object is replaced.
    if (workerRunning_.exchange(true)) return false;
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this] {
        // The client ends each request within its own limits; the worker's bound adds a
        // margin for connecting and for a timer that is slow to start the request.
        const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::seconds(config_.totalTimeoutSeconds + 2 * config_.timeoutSeconds + 5));
        UpdateCheck check(folder_, config_,
                          {services_.files, exchange_, services_.lock, services_.ui}, limit);
        const auto outcome = check.run();
        if (check.updaterReplaced()) updaterReplaced_ = true;
        // Stored as an int where -1 means no check has finished yet; lastOutcome maps it back.
        lastOutcome_ = static_cast<int>(outcome);
        workerRunning_ = false;
    });
    return true;
}

std::optional<UpdateCheck::Outcome> UpdateSession::lastOutcome() const {
    const int value = lastOutcome_.load();
    if (value < 0) return std::nullopt;
    return static_cast<UpdateCheck::Outcome>(value);
}

UpdateSession::TickView UpdateSession::tick() {
    TickView view;
    view.busyCopy = exchange_.busyCopy();
    view.doneFraction = client_.doneFraction();
    if (exchange_.takeCloseRequest()) client_.closeConnection();
    const bool busy = client_.busy();
    exchange_.updateBusy(busy, busy ? DownloadResult{} : client_.result());
    if (const auto url = exchange_.takePendingUrl()) {
        client_.request(*url, "", true);
    }
    return view;
}

void UpdateSession::stop() {
    exchange_.cancel();
    if (worker_.joinable()) worker_.join();
}

}  // namespace kartevo::update
