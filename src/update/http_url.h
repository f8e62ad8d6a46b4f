#pragma once
// The parts of an "http://host[:port]/path" address that the download client needs.
#include <optional>
#include <string>
#include <string_view>

namespace kartevo::update {

struct HttpUrl {
    std::string host;  // without the port
    int port = 80;
    std::string path;  // from the first "/" after the host; "/" when there is none
};

// Host part: what follows "http://" up to the next "/"; a ":" in it splits off a decimal port
// (at its last ":"). Gives nothing for another scheme, an empty host, a port outside 1-65535,
// or an address holding spaces or control characters, which would change the request line.
std::optional<HttpUrl> parseHttpUrl(std::string_view url);

// The name a download is stored under: "kartevo.udt" for a path that holds ".udt", otherwise
// the path's last segment. Nothing when that segment could not be a plain file name in the
// program folder (empty, "." or "..").
std::optional<std::string> localNameForPath(std::string_view path);

// The last segment of an address, after its last "/".
std::string lastSegment(std::string_view url);

}  // namespace kartevo::update
