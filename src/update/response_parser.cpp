/*
 * Parses one HTTP response incrementally. feed collects bytes in header_ until the blank line.
 * parseHeader then fixes the status, the length mode and the text mode, and moves the state to
 * Body, Done or Failed. feedBody sends later bytes through the chosen mode (fixed length, chunked,
 * or until close) to emit, which applies the size limit. The state only moves forward, so feeds
 * after Done or Failed change nothing. finishAtClose settles a body that has no length.
 */
#include "update/response_parser.h"

#include <algorithm>
#include <cctype>

namespace kartevo::update {
namespace {

// The cast to unsigned char keeps tolower defined for bytes above 0x7f.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// Trims only spaces and tabs.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A decimal length of at most 18 digits (no sign, nothing else), so that it fits in 64 bits.
std::optional<int64_t> parseLength(std::string_view text) {
    // At most 18 digits stay below 10^18, under the int64 maximum of about 9.2·10^18, so value
    // cannot overflow. Leading zeros are allowed: "007" gives 7.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    for (const char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    return value;
}

}  // namespace

ResponseParser::ResponseParser(bool textRequest, int64_t maxBodyBytes)
    : textRequest_(textRequest), maxBodyBytes_(maxBodyBytes) {}

std::string_view ResponseParser::headerText() const {
    std::string_view text = header_;
    // This drops the four bytes of "\r\n\r\n". Before the header is complete, the whole buffer is
    // shown.
    if (headerLength_ >= 4) text = text.substr(0, static_cast<size_t>(headerLength_) - 4);
    return text;
}

void ResponseParser::feed(std::string_view part, std::string& body) {
    if (state_ == State::Header) {
        // The search starts 3 bytes before the old end, so a terminator split across parts, such
        // as "\r\n\r" followed by "\n", is still found without rescanning from the start.
        const size_t searchFrom = header_.size() >= 3 ? header_.size() - 3 : 0;
        header_.append(part);
        const size_t end = header_.find("\r\n\r\n", searchFrom);
        if (end == std::string::npos) {
            // Without a terminator the buffer may grow to 64 KiB. One byte more fails.
            if (header_.size() > kMaxHeaderBytes) fail("header too long");
            return;
        }
        // A terminator was found, but the header up to it is over the limit.
        if (end + 4 > kMaxHeaderBytes) {
            fail("header too long");
            return;
        }
        // Bytes after the blank line already belong to the body. They are copied out before the
        // resize drops them.
        const std::string rest = header_.substr(end + 4);
        header_.resize(end + 4);
        headerLength_ = static_cast<int64_t>(end + 4);
        parseHeader();
        // If parseHeader already reached Done (204 or length 0) or Failed, the leftover bytes are
        // ignored.
        if (state_ == State::Body) feedBody(rest, body);
        return;
    }
    // In Done or Failed, new bytes are ignored.
    if (state_ == State::Body) feedBody(part, body);
}

void ResponseParser::finishAtClose() {
    // A body with neither a length nor chunking is read until the close, so the close is its
    // normal end. Anything else unfinished fails. For example, Content-Length 100 with 60 bytes
    // received and then a close fails.
    if (state_ == State::Body && !contentLength_ && !chunked_) {
        state_ = State::Done;
    } else if (!finished()) {
        fail("connection closed before the end of the response");
    }
}

void ResponseParser::parseHeader() {
    const std::string_view text = headerText();
    // Without any CRLF, the whole header is the status line.
    const size_t lineEnd = std::min(text.find("\r\n"), text.size());
    const std::string_view statusLine = text.substr(0, lineEnd);
    // "HTTP/1.x NNN reason"
    if (statusLine.size() < 12 || statusLine.substr(0, 5) != "HTTP/" || statusLine[8] != ' ' ||
        !std::isdigit(static_cast<unsigned char>(statusLine[9])) ||
        !std::isdigit(static_cast<unsigned char>(statusLine[10])) ||
        !std::isdigit(static_cast<unsigned char>(statusLine[11]))) {
        // The check assumes an 8-character version ("HTTP/1.1"), then a space at index 8 and three
        // digits at 9 to 11.
        fail("no HTTP status line");
        return;
    }
    // "HTTP/1.1 200 OK" gives 2·100 + 0·10 + 0 = 200.
    status_ = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');

    // When the status line was the whole header, pos is past the end and the loop does not run.
    size_t pos = lineEnd + 2;
    while (pos < text.size()) {
        size_t next = text.find("\r\n", pos);
        if (next == std::string_view::npos) next = text.size();
        const std::string_view line = text.substr(pos, next - pos);
        pos = next + 2;
        const size_t colon = line.find(':');
        // A header line without a colon is skipped without failing.
        if (colon == std::string_view::npos) continue;
        const std::string name = lowered(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (name == "content-length") {
            const auto length = parseLength(value);
            // Repeated Content-Length lines must agree: "10" and "10" pass, while "10" and "12"
            // fail.
            if (!length || (contentLength_ && *contentLength_ != *length)) {
                fail("bad Content-Length");
                return;
            }
            contentLength_ = length;
        } else if (name == "transfer-encoding") {
            // A value holding "chunked" anywhere counts, such as "gzip, chunked". Any other value
            // fails.
            chunked_ = lowered(value).find("chunked") != std::string::npos;
            if (!chunked_) {
                fail("unknown transfer coding");
                return;
            }
        }
    }
    // Chunking wins over Content-Length, whichever header line came first.
    if (chunked_) contentLength_.reset();  // the chunks tell the length, not the header

    // Non-2xx statuses fail after the header is read, so headerText is still there for the trace.
    if (status_ < 200 || status_ > 299) {
        fail("status " + std::to_string(status_));
        return;
    }
    // "text/html" is searched in the whole header, not only in Content-Type.
    textMode_ = textRequest_ || text.find("text/html") != std::string_view::npos;
    // A declared length over the limit is refused before any body byte is stored.
    if (contentLength_ && *contentLength_ > maxBodyBytes_) {
        fail("response too large");
        return;
    }
    state_ = State::Body;
    // bodyLeft_ stays 0 for chunked or until-close bodies. For chunked bodies each chunk size sets
    // it later.
    bodyLeft_ = contentLength_.value_or(0);
    // A 204 response or a length of 0 finishes at once with an empty body.
    const bool noBody = status_ == 204 || (contentLength_ && *contentLength_ == 0);
    if (noBody) state_ = State::Done;
}

void ResponseParser::feedBody(std::string_view bytes, std::string& body) {
    if (chunked_) {
        feedChunked(bytes, body);
    } else if (contentLength_) {
        // Only the declared length is taken. Extra bytes after it are ignored.
        const auto take =
            static_cast<size_t>(std::min<int64_t>(bodyLeft_, static_cast<int64_t>(bytes.size())));
        emit(bytes.substr(0, take), body);
        bodyLeft_ -= static_cast<int64_t>(take);
        if (bodyLeft_ == 0) state_ = State::Done;
    } else {
        // Until the close, every byte belongs to the body.
        emit(bytes, body);
    }
}

void ResponseParser::feedChunked(std::string_view bytes, std::string& body) {
    // Each pass handles one step, and a single part can hold several steps. The loop stops on Done
    // or Failed.
    while (!bytes.empty() && state_ == State::Body) {
        if (chunkStep_ == ChunkStep::Data) {
            // The data step takes at most the rest of the current chunk.
            const auto take = static_cast<size_t>(
                std::min<int64_t>(bodyLeft_, static_cast<int64_t>(bytes.size())));
            emit(bytes.substr(0, take), body);
            bytes.remove_prefix(take);
            bodyLeft_ -= static_cast<int64_t>(take);
            // The chunk's data is followed by a line that must be empty.
            if (bodyLeft_ == 0) chunkStep_ = ChunkStep::DataEnd;
            continue;
        }
        // The other steps read whole lines.
        const size_t lf = bytes.find('\n');
        // A line may span several parts, so it is built up in chunkLine_ together with its LF.
        chunkLine_.append(bytes.substr(0, lf == std::string_view::npos ? bytes.size() : lf + 1));
        bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
        // A line over 4096 bytes fails, so a server cannot grow chunkLine_ without end.
        if (chunkLine_.size() > 4096) {
            fail("bad chunk");
            return;
        }
        // An unfinished line waits for the next feed.
        if (lf == std::string_view::npos) return;
        std::string_view line = chunkLine_;
        // The LF is dropped, then an optional CR, so a bare LF ending is accepted.
        line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (chunkStep_ == ChunkStep::DataEnd) {
            if (!line.empty()) {
                fail("bad chunk");
                return;
            }
            chunkStep_ = ChunkStep::Size;
        } else if (chunkStep_ == ChunkStep::Size) {
            // Chunk extensions after ";" are ignored. At most 15 hex digits is 60 bits, so size
            // cannot overflow.
            const std::string_view sizeText = trimmed(line.substr(0, line.find(';')));
            int64_t size = 0;
            if (sizeText.empty() || sizeText.size() > 15) {
                fail("bad chunk");
                return;
            }
            for (const char ch : sizeText) {
                // Hex digits in either case: "1A" gives 1·16 + 10 = 26.
                const int digit =
                    std::isdigit(static_cast<unsigned char>(ch))
                        ? ch - '0'
                        : (std::isxdigit(static_cast<unsigned char>(ch))
                               ? std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10
                               : -1);
                if (digit < 0) {
                    fail("bad chunk");
                    return;
                }
                size = size * 16 + digit;
            }
            bodyLeft_ = size;
            // A zero-size chunk ends the data, and the trailer follows.
            chunkStep_ = size == 0 ? ChunkStep::Trailer : ChunkStep::Data;
        } else if (line.empty()) {  // the blank line after the trailer ends the response
            state_ = State::Done;
        }
        // The line is cleared for every completed line, whichever step it was.
        chunkLine_.clear();
    }
}

void ResponseParser::emit(std::string_view bytes, std::string& body) {
    // The count covers every length mode, so chunked and until-close bodies are limited too. For
    // example, with a limit of 100 and 60 stored, 50 more bytes make 110 and fail, and those 50
    // are not appended.
    bodySeen_ += static_cast<int64_t>(bytes.size());
    if (bodySeen_ > maxBodyBytes_) {
        fail("response too large");
        return;
    }
    // Stored exactly as received, text or not: the signature is over the published bytes.
    body.append(bytes);
}

void ResponseParser::fail(std::string reason) {
    // Once Failed, the state never changes again, so later feeds do nothing.
    state_ = State::Failed;
    failure_ = std::move(reason);
}

}  // namespace kartevo::update
