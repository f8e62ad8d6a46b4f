#include "collect/page_title.h"

#include "collect/name_filters.h"
#include "platform/code_page.h"
#include "platform/utf.h"

namespace kartevo {

bool hasPageTitle(std::u16string_view name) {
    return name.ends_with(u".htm") || name.ends_with(u".html");
}

std::u16string PageTitle(FileSystem& fs, int folderFd, const std::string& name,
                         TitleEncoding encoding) {
    UniqueFd fd = fs.openForReading(folderFd, name);
    if (!fd.valid()) return {};
    char buffer[10000];
    const int64_t n = readFull(fd.get(), buffer, sizeof buffer);
    if (n <= 0) return {};
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    std::u16string text = encoding == TitleEncoding::Utf8 ? utf8ToUtf16(bytes)
                                                          : CodePage932::instance().decode(bytes);
    if (text.size() > 10000) text.resize(10000);
    for (auto& c : text) c = lowerAscii(c);
    const size_t open = text.find(u"<title>");
    if (open == std::u16string::npos) return {};
    const size_t from = open + 7;
    const size_t close = text.find(u"</title>", from);
    if (close == std::u16string::npos) return {};
    return text.substr(from, close - from);
}

}  // namespace kartevo
