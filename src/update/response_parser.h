#pragma once
// Reads one HTTP/1.1 response as it arrives in parts of any size: the header, the status, the
// body length (Content-Length, chunked transfer, or up to the close of the connection), and
// the body bytes meant for the file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartevo::update {

class ResponseParser {
  public:
    enum class State { Header, Body, Done, Failed };

    // `textRequest`: the request asked for a ".txt" file, so the body is shown as text.
    // `maxBodyBytes`: a larger body is refused, so that a broken server cannot fill the disk.
    ResponseParser(bool textRequest, int64_t maxBodyBytes);

    // Takes the next received bytes and appends the body bytes among them to `body`, exactly as
    // they arrived. Bytes after the end of the response are ignored.
    void feed(std::string_view part, std::string& body);
    // The server closed the connection: a body without a length ends here, any other
    // unfinished response is incomplete.
    void finishAtClose();

    State state() const { return state_; }
    bool finished() const { return state_ == State::Done || state_ == State::Failed; }
    // The whole response arrived and its status is 2xx.
    bool succeeded() const { return state_ == State::Done; }
    const std::string& failure() const { return failure_; }

    bool headerComplete() const { return state_ != State::Header && headerLength_ > 0; }
    int status() const { return status_; }
    std::optional<int64_t> contentLength() const { return contentLength_; }
    bool chunked() const { return chunked_; }
    // The body is text (an HTML response or a ".txt" request): the trace shows it.
    bool textMode() const { return textMode_; }
    // Bytes of the header including its closing blank line; 0 until it is complete.
    int64_t headerLength() const { return headerLength_; }
    // The header without its closing blank line, for the trace.
    std::string_view headerText() const;

    static constexpr size_t kMaxHeaderBytes = 64 * 1024;

  private:
    enum class ChunkStep { Size, Data, DataEnd, Trailer };

    void parseHeader();
    void feedBody(std::string_view bytes, std::string& body);
    void feedChunked(std::string_view bytes, std::string& body);
    void emit(std::string_view bytes, std::string& body);
    void fail(std::string reason);

    bool textRequest_;
    int64_t maxBodyBytes_;
    State state_ = State::Header;
    std::string failure_;
    std::string header_;
    int64_t headerLength_ = 0;
    int status_ = 0;
    std::optional<int64_t> contentLength_;
    bool chunked_ = false;
    bool textMode_ = false;
    int64_t bodyLeft_ = 0;  // with a length: body bytes still to come
    int64_t bodySeen_ = 0;  // body bytes stored so far
    ChunkStep chunkStep_ = ChunkStep::Size;
    std::string chunkLine_;
};

}  // namespace kartevo::update
