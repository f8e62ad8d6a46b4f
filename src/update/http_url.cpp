#include "update/http_url.h"

#include <charconv>

namespace kartevo::update {

std::optional<HttpUrl> parseHttpUrl(std::string_view url) {
    constexpr std::string_view kScheme = "http://";
    if (url.substr(0, kScheme.size()) != kScheme) return std::nullopt;
    for (const char ch : url) {
        const auto code = static_cast<unsigned char>(ch);
        // Any byte at or below space, or DEL, refuses the whole address. Bytes above 0x7f pass.
        if (code <= 0x20 || code == 0x7f) return std::nullopt;
    }
    const std::string_view rest = url.substr(kScheme.size());
    const size_t slash = rest.find('/');
    const std::string_view hostPart = rest.substr(0, slash);
    HttpUrl parsed;
    parsed.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    // The last colon splits, so "a:b:80" gives host "a:b" and port 80.
    const size_t colon = hostPart.rfind(':');
    if (colon == std::string_view::npos) {
        parsed.host = std::string(hostPart);
    } else {
        parsed.host = std::string(hostPart.substr(0, colon));
        const std::string_view portText = hostPart.substr(colon + 1);
        int port = 0;
        const auto [end, error] =
            std::from_chars(portText.data(), portText.data() + portText.size(), port);
        // from_chars must use up the whole text, so "80x", "+80" and an empty port are refused,
        // and so is port 0.
        if (error != std::errc() || end != portText.data() + portText.size() || port < 1 ||
            port > 65535) {
            return std::nullopt;
        }
        parsed.port = port;
    }
    if (parsed.host.empty()) return std::nullopt;
    return parsed;
}

std::optional<std::string> localNameForPath(std::string_view path) {
    // ".udt" anywhere in the path counts, even in a folder name.
    if (path.find(".udt") != std::string_view::npos) return std::string("kartevo.udt");
    const std::string name = lastSegment(path);
    // A path ending in "/", such as "/dir/", has an empty last segment and gives nothing.
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return name;
}

std::string lastSegment(std::string_view url) {
    const size_t slash = url.rfind('/');
    // With no slash the whole text is returned.
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

}  // namespace kartevo::update
