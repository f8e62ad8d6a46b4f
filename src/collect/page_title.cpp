#include "collect/page_title.h"

#include <fcntl.h>

#include <cstring>

#include "collect/name_filters.h"
#include "platform/code_page.h"
#include "platform/utf.h"

namespace kartevo {

bool hasPageTitle(std::u16string_view name) {
    return name.ends_with(u".htm") || name.ends_with(u".html");
}

namespace {

// Finds `tag` (lower case) in `bytes` with the letters A-Z of the bytes taken as lower case.
size_t findTag(std::string_view bytes, std::string_view tag, size_t from) {
    for (size_t i = from; i + tag.size() <= bytes.size(); ++i) {
        const void* open = std::memchr(bytes.data() + i, '<', bytes.size() - i);
        if (!open) break;
        i = static_cast<size_t>(static_cast<const char*>(open) - bytes.data());
        if (i + tag.size() > bytes.size()) break;
        size_t k = 0;
        while (k < tag.size()) {
            char c = bytes[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            if (c != tag[k]) break;
            ++k;
        }
        if (k == tag.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::u16string pageTitle(FileSystem& fs, int folderFd, const std::string& name,
                         TitleEncoding encoding) {
    UniqueFd fd = fs.openForReading(folderFd, name);
    if (!fd.valid()) return {};
    // Only the first block is read: no read-ahead of the rest of the page.
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_RANDOM);
    char buffer[10000];
    const int64_t n = readFull(fd.get(), buffer, sizeof buffer);
    if (n <= 0) return {};
    // The tags are looked for in the bytes: in UTF-8 and in CP932 an ASCII "<" always stands for
    // itself and starts a run of single-byte characters, so this finds what a search of the
    // decoded, lower-cased text finds, without decoding the whole page.
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    const size_t open = findTag(bytes, "<title>", 0);
    if (open == std::string_view::npos) return {};
    const size_t from = open + 7;
    const size_t close = findTag(bytes, "</title>", from);
    if (close == std::string_view::npos) return {};
    const std::string_view inner = bytes.substr(from, close - from);
    std::u16string title = encoding == TitleEncoding::Utf8 ? utf8ToUtf16(inner)
                                                           : CodePage932::instance().decode(inner);
    for (auto& c : title) c = lowerAscii(c);
    return title;
}

}  // namespace kartevo
