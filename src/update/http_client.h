#pragma once
// `HttpClient`: the updater's own HTTP/1.1 download client on POSIX sockets. One request at a
// time runs on the client's own thread; the caller polls `busy` and the byte counts, as the
// updater's timer does, and takes the result once `busy` is back to 0.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "update/http_trace.h"
#include "update/http_url.h"

namespace kartevo::update {

struct HttpLimits {
    std::chrono::milliseconds connectTimeout{15000};
    // Silence on the connection for this long ends the request as failed, so that a server
    // that stalls or never closes cannot hold the updater.
    std::chrono::milliseconds idleTimeout{15000};
    std::chrono::milliseconds totalTimeout{600000};
    int64_t maxBodyBytes = int64_t{512} << 20;
};

struct DownloadResult {
    bool ok = false;        // a 2xx response arrived whole (and was stored, when asked)
    int status = 0;         // the HTTP status, 0 when none was read
    std::string localName;  // the file name the body is meant for
    std::string tempPath;   // with ok and saveToFile: where the body waits to take its place
    std::string failure;    // why it failed, for the trace
};

class HttpClient {
  public:
    // Bodies are stored in `folder`; `trace` may be null.
    HttpClient(std::string folder, HttpLimits limits, HttpTrace* trace);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET of an "http://" address; a request still running is closed first. With
    // `saveToFile` the body goes to "<local name>.download" in the folder, and stays there only
    // when the whole response arrived with a 2xx status: the caller puts it in its place.
    // `credentials` ("user:password") adds Basic authentication when longer than 1 character.
    void request(const std::string& url, const std::string& credentials, bool saveToFile);
    // Ends a running request and waits until its thread is done; `busy` is 0 afterwards.
    void closeConnection();

    bool busy() const { return busy_.load(); }
    int64_t totalBytes() const { return totalBytes_.load(); }
    int64_t remainingBytes() const { return remainingBytes_.load(); }
    // (total - remaining) / total, 0 while the total is unknown.
    double doneFraction() const;
    // The outcome of the last request; meaningful once `busy` is 0.
    DownloadResult result() const;

    // "GET <url> HTTP/1.1" with the fixed header lines; the Host line has no port.
    static std::string buildRequestText(const std::string& url, const std::string& host,
                                        const std::string& credentials);
    // The request with the value of an Authorization line hidden, for the trace.
    static std::string maskedRequestText(const std::string& requestText);

  private:
    struct Job {
        std::string url;
        std::string credentials;
        bool saveToFile = false;
    };
    struct Transfer;  // the state of one request, kept on the client's thread

    void run(std::stop_token stop, Job job);
    // Connects to the first address of the host that answers; false when none does.
    bool connectSocket(Transfer& transfer, const std::stop_token& stop);
    // Sends the request as soon as the connection stands.
    bool sendRequest(Transfer& transfer, const std::stop_token& stop);
    // Takes every part waiting on the socket into the parser and the file; true once the
    // response has ended (complete, refused, or the connection closed or lost).
    bool readResponse(Transfer& transfer);
    // Writes the body bytes of one part to the file, creating it with the first ones.
    bool storeBody(Transfer& transfer, const std::string& body);
    // Shows the request and the response in the trace views.
    void showResponse(const Transfer& transfer);
    // Closes the file and the socket, keeps or removes the file, stores the result and
    // clears `busy`.
    void finish(Transfer& transfer, bool ok, std::string failure);
    void log(const std::string& line);

    std::string folder_;
    HttpLimits limits_;
    HttpTrace* trace_;
    std::jthread thread_;
    std::atomic<bool> busy_{false};
    std::atomic<int64_t> totalBytes_{0};
    std::atomic<int64_t> remainingBytes_{-1};
    mutable std::mutex resultMutex_;
    DownloadResult result_;
};

}  // namespace kartevo::update
