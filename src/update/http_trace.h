#pragma once
// Where the download client writes its trace: the log list and the two text views of the
// updater window (all hidden there). Called from the client's own thread.
#include <mutex>
#include <string>
#include <vector>

namespace kartevo::update {

class HttpTrace {
  public:
    virtual ~HttpTrace() = default;
    virtual void addLog(const std::string& line) = 0;
    // The request and the response header after a response.
    virtual void showHeader(const std::string& text) = 0;
    // The response body after a response (or a note that it is not text).
    virtual void showBody(const std::string& text) = 0;
};

// Keeps the trace in memory; used where no window shows it.
class MemoryTrace : public HttpTrace {
  public:
    void addLog(const std::string& line) override {
        std::lock_guard lock(mutex_);
        log_.push_back(line);
    }
    void showHeader(const std::string& text) override {
        std::lock_guard lock(mutex_);
        header_ = text;
    }
    void showBody(const std::string& text) override {
        std::lock_guard lock(mutex_);
        body_ = text;
    }
    std::vector<std::string> log() const {
        std::lock_guard lock(mutex_);
        return log_;
    }
    std::string header() const {
        std::lock_guard lock(mutex_);
        return header_;
    }
    std::string body() const {
        std::lock_guard lock(mutex_);
        return body_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> log_;
    std::string header_;
    std::string body_;
};

}  // namespace kartevo::update
