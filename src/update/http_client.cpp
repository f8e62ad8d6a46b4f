/*
 * Runs one HTTP GET per call to request, on a jthread. run resolves and connects, sends the
 * request, then alternates bounded waits with non-blocking reads that feed a ResponseParser and,
 * when saving, a temporary file. The progress counts are atomics read by the polling caller. Every
 * path through run ends in finish, which stores the outcome in result_ under resultMutex_ and then
 * drops busy_. Each wait notices a stop request from closeConnection within 50 ms.
 */
#include "update/http_client.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/file_system.h"
#include "update/base64.h"
#include "update/error_name.h"
#include "update/response_parser.h"

namespace kartevo::update {
namespace {

using Clock = std::chrono::steady_clock;

// The body view keeps at most 1 MiB of a text body; the rest is still parsed and stored.
constexpr size_t kShownBodyBytes = 1 << 20;
constexpr size_t kShownRawHeaderBytes = 4096;

enum class Wait { Ready, TimedOut, Stopped, Failed };

// Waits for `events` on `fd` until `until`, looking at the stop request every 50 ms.
Wait waitFor(int fd, short events, Clock::time_point until, const std::stop_token& stop) {
    for (;;) {
        if (stop.stop_requested()) return Wait::Stopped;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (left.count() <= 0) return Wait::TimedOut;
        pollfd entry{fd, events, 0};
        // Polls in slices of at most 50 ms and checks the stop token before each slice: with 120
        // ms left, the rounds last 50, 50 and 20 ms.
        const int n = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        // A signal that interrupts poll only restarts the round; the deadline stays the same.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Wait::Failed;
        if (n > 0) return Wait::Ready;
    }
}

// Normalises line ends to CR LF for the body view: every CR is dropped and each LF gets one put
// before it, so "a\r\nb\nc" becomes "a\r\nb\r\nc".
std::string textBody(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        if (ch == '\r') continue;
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

}  // namespace

HttpClient::HttpClient(std::string folder, HttpLimits limits, HttpTrace* trace)
    : folder_(std::move(folder)), limits_(limits), trace_(trace) {}

// Stops and joins a running request so that its thread never outlives the members it uses.
HttpClient::~HttpClient() {
    closeConnection();
}

void HttpClient::log(const std::string& line) {
    if (trace_) trace_->addLog(line);
}

// For example, a total of 1000 with 250 remaining gives 0.75, and a remaining count above the
// total is clamped, giving 0.
double HttpClient::doneFraction() const {
    const int64_t total = totalBytes_.load();
    if (total <= 0) return 0.0;
    const int64_t remaining = std::max<int64_t>(0, remainingBytes_.load());
    return static_cast<double>(total - std::min(total, remaining)) / static_cast<double>(total);
}

DownloadResult HttpClient::result() const {
    std::lock_guard lock(resultMutex_);
    return result_;
}

std::string HttpClient::buildRequestText(const std::string& url, const std::string& host,
                                         const std::string& credentials) {
    std::string text = "GET " + url +
                       " HTTP/1.1\r\nUser-Agent: Mozilla/5.0 (Windows NT 10.0; WOW64) "
                       "AppleWebKit/537.36 (KHTML, like Gecko) Chrome/85.0.4183.83 "
                       "Safari/537.36\r\nHost: " +
                       host;
    // Any length: the encoded form is not cut to fit a fixed buffer.
    if (credentials.size() > 1) text += "\r\nAuthorization: Basic " + base64Encode(credentials);
    // The empty line after the last field ends the request header; no body follows a GET.
    text += "\r\nAccept-Language: en, mi\r\n\r\n";
    return text;
}

// Only the first Authorization field is masked: its value, up to the next CR LF, becomes eight
// asterisks whatever its length. A request without the field is returned unchanged.
std::string HttpClient::maskedRequestText(const std::string& requestText) {
    static const std::string kField = "\r\nAuthorization: Basic ";
    std::string text = requestText;
    const size_t start = text.find(kField);
    if (start == std::string::npos) return text;
    const size_t valueStart = start + kField.size();
    const size_t valueEnd = text.find("\r\n", valueStart);
    text.replace(valueStart, valueEnd - valueStart, "********");
    return text;
}

// Joining the previous thread first keeps at most one transfer running. busy and the counters are
// reset before the new thread starts, so a caller polling right afterwards sees busy set, no
// total, and a remaining count of -1.
void HttpClient::request(const std::string& url, const std::string& credentials, bool saveToFile) {
    closeConnection();
    busy_ = true;
    totalBytes_ = 0;
    remainingBytes_ = -1;
    {
        std::lock_guard lock(resultMutex_);
        result_ = DownloadResult{};
    }
    // jthread passes its stop token as the lambda's first argument, and the Job is handed to the
    // thread by value.
    thread_ = std::jthread([this](std::stop_token stop, Job job) { run(stop, std::move(job)); },
                           Job{url, credentials, saveToFile});
}

void HttpClient::closeConnection() {
    if (thread_.joinable()) {
        thread_.request_stop();
        thread_.join();
    }
    busy_ = false;
}

struct HttpClient::Transfer {
    Transfer(std::string urlText, bool save, bool textRequest, int64_t maxBodyBytes)
        : url(std::move(urlText)), saveToFile(save), parser(textRequest, maxBodyBytes) {}

    std::string url;
    bool saveToFile;
    HttpUrl address;
    std::string requestText;
    Clock::time_point deadline;
    int fd = -1;
    int fileFd = -1;
    std::string tempPath;
    DownloadResult result;
    ResponseParser parser;
    std::string rawStart;   // the first bytes, shown when no header could be read
    std::string shownBody;  // the start of a text body, for the body view
    int64_t received = 0;
    std::string failure;
};

void HttpClient::run(std::stop_token stop, Job job) {
    const auto address = parseHttpUrl(job.url);
    const auto localName = address ? localNameForPath(address->path) : std::nullopt;
    const std::string requestText =
        address ? buildRequestText(job.url, address->host, job.credentials) : std::string();
    // The parser treats the body as text when ".txt" occurs anywhere in the request text.
    Transfer transfer(job.url, job.saveToFile, requestText.find(".txt") != std::string::npos,
                      limits_.maxBodyBytes);
    // One deadline, set before connecting, bounds connecting, sending and reading together.
    transfer.deadline = Clock::now() + limits_.totalTimeout;
    transfer.requestText = requestText;
    // Saving needs a local name taken from the path; without one, nothing is connected.
    if (!address || (job.saveToFile && !localName)) {
        log("Connect Error");
        finish(transfer, false, "unusable address");
        return;
    }
    transfer.address = *address;
    if (localName) transfer.result.localName = *localName;

    // Both helpers call finish themselves on failure, so run just returns.
    if (!connectSocket(transfer, stop) || !sendRequest(transfer, stop)) return;

    bool ended = false;
    while (!ended) {
        // Each wait gets a new idle window capped by the total deadline: with 15 s of idle time
        // and 5 s left overall, it waits 5 s.
        const Wait wait =
            waitFor(transfer.fd, POLLIN,
                    std::min(transfer.deadline, Clock::now() + limits_.idleTimeout), stop);
        if (wait != Wait::Ready) {
            if (wait == Wait::TimedOut) log("Timeout");
            transfer.failure = wait == Wait::Stopped ? "closed by the caller" : "no data in time";
            break;
        }
        log("OnReceive->" + errorName(0));
        // readResponse drains the socket until it would block; a return of false means waiting
        // again.
        ended = readResponse(transfer);
    }

    const auto& parser = transfer.parser;
    transfer.result.status = parser.status();
    // The failure is chosen in this order: the transfer's own (timeout, stop, lost connection,
    // file), then the parser's, then a response that did not complete.
    std::string failure = transfer.failure;
    if (failure.empty() && parser.state() == ResponseParser::State::Failed) {
        failure = parser.failure();
    }
    if (failure.empty() && !parser.succeeded()) failure = "response incomplete";
    // The trace views are filled before finish closes the socket and the file.
    showResponse(transfer);
    finish(transfer, failure.empty(), failure);
}

bool HttpClient::connectSocket(Transfer& transfer, const std::stop_token& stop) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* addresses = nullptr;
    if (::getaddrinfo(transfer.address.host.c_str(), std::to_string(transfer.address.port).c_str(),
                      &hints, &addresses) != 0) {
        log("Connect Error");
        finish(transfer, false, "host not found");
        return false;
    }
    // connectError keeps the most recent error, which goes into the failure text when no address
    // connects.
    int connectError = ECONNREFUSED;
    int& fd = transfer.fd;
    for (addrinfo* address = addresses; address && fd < 0; address = address->ai_next) {
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                      address->ai_protocol);
        if (fd < 0) {
            connectError = errno;
            continue;
        }
        if (::connect(fd, address->ai_addr, address->ai_addrlen) != 0 && errno != EINPROGRESS) {
            connectError = errno;
            log("Connect Error");
            ::close(fd);
            fd = -1;
            continue;
        }
        log("Connect Success");
        // OnConnect: the socket becomes writable once the connection stands or has failed.
        const Wait wait = waitFor(
            fd, POLLOUT, std::min(transfer.deadline, Clock::now() + limits_.connectTimeout), stop);
        int error = 0;
        socklen_t length = sizeof error;
        if (wait == Wait::Ready) {
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        } else {
            // A stop is shown as an interrupted call and an expired wait as a timeout, so the
            // trace names them WSAEINTR and WSAETIMEDOUT.
            error = wait == Wait::Stopped ? EINTR : ETIMEDOUT;
        }
        log("OnConnect->" + errorName(socketErrorCode(error)));
        if (error != 0) {
            connectError = error;
            ::close(fd);
            fd = -1;
            // A stop ends the search; after a timeout or a refusal, the next address is tried.
            if (wait == Wait::Stopped) break;
        }
    }
    ::freeaddrinfo(addresses);
    if (fd >= 0) return true;
    // For example, a host that refuses on every address gives "no connection (WSAECONNREFUSED)".
    finish(transfer, false, "no connection (" + errorName(socketErrorCode(connectError)) + ")");
    return false;
}

bool HttpClient::sendRequest(Transfer& transfer, const std::stop_token& stop) {
    log("OnSend->" + errorName(0));
    std::string_view unsent = transfer.requestText;
    while (!unsent.empty()) {
        // With MSG_NOSIGNAL, a closed peer gives an EPIPE error instead of a signal that would end
        // the process.
        const ssize_t n = ::send(transfer.fd, unsent.data(), unsent.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // Partial sends are normal on a non-blocking socket; the rest goes out in the next
            // round.
            unsent.remove_prefix(static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
            waitFor(transfer.fd, POLLOUT,
                    std::min(transfer.deadline, Clock::now() + limits_.idleTimeout),
                    stop) == Wait::Ready) {
            continue;
        }
        // A would-block whose wait failed or timed out ends without a trace line of its own.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            log("OnSend->" + errorName(socketErrorCode(errno)));
        }
        finish(transfer, false, "request could not be sent");
        return false;
    }
    return true;
}

bool HttpClient::readResponse(Transfer& transfer) {
    std::vector<char> buffer(65536);
    auto& parser = transfer.parser;
    for (;;) {
        const ssize_t n = ::recv(transfer.fd, buffer.data(), buffer.size() - 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;  // wait for more
        if (n < 0) {
            log("OnClose->" + errorName(socketErrorCode(errno)));
            transfer.failure = "connection lost";
            return true;
        }
        if (n == 0) {
            log("OnClose->" + errorName(0));
            // An orderly close is passed to the parser; run later judges from the parser's state
            // whether the response counts as complete.
            parser.finishAtClose();
            return true;
        }
        const std::string_view part(buffer.data(), static_cast<size_t>(n));
        if (transfer.rawStart.size() < kShownRawHeaderBytes) {
            transfer.rawStart.append(
                part.substr(0, kShownRawHeaderBytes - transfer.rawStart.size()));
        }
        // Comparing the header state before and after feeding finds the one part that completes
        // the header, so the size line is logged only once.
        const bool headerBefore = parser.headerComplete();
        std::string body;
        parser.feed(part, body);
        if (!headerBefore && parser.headerComplete()) {
            if (const auto length = parser.contentLength()) {
                char line[96];
                std::snprintf(line, sizeof line, "size=%lld+%lld=%lld",
                              static_cast<long long>(parser.headerLength()),
                              static_cast<long long>(*length),
                              static_cast<long long>(parser.headerLength() + *length));
                log(line);
                // For example, a 300-byte header with Content-Length 1000 logs
                // "size=300+1000=1300" and sets the total to 1300.
                totalBytes_ = parser.headerLength() + *length;
            } else {
                log("Content-Length:がありません");
            }
        }
        const int64_t total = totalBytes_.load();
        char line[64];
        // The number in brackets is what was still due before this part: with a total of 1300,
        // nothing received yet and a 500-byte part, it is 1300, and remaining then becomes 800.
        std::snprintf(line, sizeof line, "Get->%lld(%lld)", static_cast<long long>(n),
                      static_cast<long long>(total > 0 ? total - transfer.received : -1));
        log(line);
        transfer.received += n;
        if (total > 0) remainingBytes_ = std::max<int64_t>(0, total - transfer.received);

        // Body bytes are stored only once the header is complete and the parser has not failed; a
        // failure to store ends the response.
        if (parser.state() != ResponseParser::State::Failed && parser.headerComplete() &&
            !storeBody(transfer, body)) {
            return true;
        }
        if (parser.finished()) return true;
    }
}

bool HttpClient::storeBody(Transfer& transfer, const std::string& body) {
    // The file is made with the first stored part. A leftover file of the same name is removed
    // first, and O_EXCL with O_NOFOLLOW refuses any entry that appears in its place in between.
    if (transfer.saveToFile && transfer.fileFd < 0) {
        transfer.tempPath = folder_ + "/" + transfer.result.localName + ".download";
        ::unlink(transfer.tempPath.c_str());
        transfer.fileFd = ::open(transfer.tempPath.c_str(),
                                 O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (transfer.fileFd < 0) {
            transfer.tempPath.clear();
            transfer.failure = "file could not be created";
            return false;
        }
    }
    if (transfer.fileFd >= 0 && !writeAll(transfer.fileFd, body.data(), body.size())) {
        transfer.failure = "file could not be written";
        return false;
    }
    if (transfer.parser.textMode() && transfer.shownBody.size() < kShownBodyBytes) {
        transfer.shownBody.append(body.substr(0, kShownBodyBytes - transfer.shownBody.size()));
    }
    return true;
}

void HttpClient::showResponse(const Transfer& transfer) {
    if (!trace_) return;
    const auto& parser = transfer.parser;
    // Without a parsed header, the raw first bytes are shown instead.
    const std::string responseHeader =
        parser.headerComplete() ? std::string(parser.headerText()) : transfer.rawStart;
    trace_->showHeader("送信ヘッダ\r\n" + maskedRequestText(transfer.requestText) +
                       "受信ヘッダ\r\n" + responseHeader + "\r\n");
    trace_->showBody(parser.textMode() ? textBody(transfer.shownBody)
                                       : std::string("バイナリファイルなので表示しません"));
}

void HttpClient::finish(Transfer& transfer, bool ok, std::string failure) {
    if (transfer.fileFd >= 0) {
        // A failing close can still report a lost write, so it turns a success into a failure.
        if (::close(transfer.fileFd) != 0 && ok) {
            ok = false;
            failure = "file could not be written";
        }
        transfer.fileFd = -1;
    }
    // The partial file is removed on every failure, and tempPath is reported only on success.
    if (!transfer.tempPath.empty() && !ok) ::unlink(transfer.tempPath.c_str());
    DownloadResult& result = transfer.result;
    result.ok = ok;
    result.failure = std::move(failure);
    result.tempPath = ok ? transfer.tempPath : std::string();
    if (transfer.fd >= 0) {
        ::shutdown(transfer.fd, SHUT_WR);
        ::close(transfer.fd);
        transfer.fd = -1;
    }
    log("Close");
    {
        std::lock_guard lock(resultMutex_);
        result_ = result;
    }
    // The result is stored before `busy` drops, so whoever sees 0 finds it.
    busy_ = false;
}

}  // namespace kartevo::update
