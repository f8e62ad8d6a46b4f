#include "writer/list_output.h"

#include <cstring>

#include "platform/code_page.h"

namespace kartevo {

namespace {

// Pending bytes are written out in pieces of about this size: large enough for few system
// calls, small enough not to add to the peak memory of a long list.
constexpr size_t kFlushBytes = 128 << 10;

// "&#x" four lower-case hexadecimal digits and ";": a unit CP932 cannot hold.
char* putReference(char* out, char16_t unit) {
    static const char kHex[] = "0123456789abcdef";
    *out++ = '&';
    *out++ = '#';
    *out++ = 'x';
    *out++ = kHex[(unit >> 12) & 0xF];
    *out++ = kHex[(unit >> 8) & 0xF];
    *out++ = kHex[(unit >> 4) & 0xF];
    *out++ = kHex[unit & 0xF];
    *out++ = ';';
    return out;
}

}  // namespace

bool ListOutput::open(const std::string& path, OpenMode mode) {
    if (toClipboard_) return true;
    file_ = mode == OpenMode::Create ? fs_.createOutput(path) : fs_.openExistingOutput(path);
    failed_ = false;
    position_ = 0;
    return file_ != nullptr;
}

void ListOutput::write(std::u16string_view text) {
    if (toClipboard_) {
        collected_.append(text);
        return;
    }
    if (!file_) return;
    const size_t before = pending_.size();
    if (ansiWithReferences) {
        // Room for the longest form (a reference of 8 bytes) of every unit, cut back after.
        const CodePage932& cp = CodePage932::instance();
        pending_.resize(before + text.size() * 8);
        char* at = pending_.data() + before;
        for (char16_t unit : text) {
            if (unit != 0 && cp.byteLength(unit) == 0)
                at = putReference(at, unit);
            else
                at = cp.putBytes(at, unit);
        }
        pending_.resize(static_cast<size_t>(at - pending_.data()));
    } else {
        const size_t at = pending_.size();
        pending_.resize(at + text.size() * 2);
        std::memcpy(pending_.data() + at, text.data(), text.size() * 2);  // little-endian host
    }
    position_ += static_cast<int64_t>(pending_.size() - before);
    if (pending_.size() >= kFlushBytes) flush();
}

bool ListOutput::flush() {
    if (!file_) return false;
    if (!pending_.empty()) {
        if (!file_->write(pending_.data(), pending_.size())) failed_ = true;
        pending_.clear();
    }
    return !failed_;
}

bool ListOutput::seek(int64_t offset) {
    if (!flush() || !file_->seek(offset)) return false;
    position_ = offset;
    return true;
}

int64_t ListOutput::length() {
    return flush() ? file_->length() : -1;
}

bool ListOutput::readAt(int64_t offset, void* data, size_t size) {
    return flush() && file_->readAt(offset, data, size);
}

bool ListOutput::truncate(int64_t size) {
    return flush() && file_->truncate(size);
}

bool ListOutput::close() {
    if (toClipboard_) return true;
    if (!file_) return false;
    const bool flushed = flush();
    const bool finished = file_->finish();
    file_.reset();
    return flushed && finished && !failed_;
}

}  // namespace kartevo
