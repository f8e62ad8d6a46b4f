/*
 * Turns the text of update.cfg into an UpdateConfig. fromText walks it line by line, trims each
 * line and then its name and value, and sets the url, key or timeout field the name picks. Any
 * field with no line keeps its built-in value. loadConfig reads the file through FileOps and falls
 * back to a default UpdateConfig when nothing can be read.
 */
#include "update/update_config.h"

#include <charconv>

namespace kartevo::update {
namespace {

// Gives the value of one hexadecimal digit in either case, or -1 for any other character.
int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // A trailing carriage return is cut as well, so files with CR LF endings parse like files with
    // LF endings.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

std::optional<std::array<unsigned char, 32>> parsePublicKey(std::string_view hex) {
    // Only exactly 64 characters pass, and any non-hex character returns nothing. Example: "ab" at
    // positions 0 and 1 gives key[0] = 10 * 16 + 11 = 171.
    if (hex.size() != 64) return std::nullopt;
    std::array<unsigned char, 32> key{};
    for (size_t i = 0; i < key.size(); ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        key[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return key;
}

UpdateConfig loadConfig(FileOps& files, const std::string& folder) {
    const auto text = files.readFile(folder + "/" + kConfigFileName);
    return text ? UpdateConfig::fromText(*text) : UpdateConfig{};
}

UpdateConfig UpdateConfig::fromText(std::string_view text) {
    UpdateConfig config;
    // A byte-order mark, as some editors write at the start of a UTF-8 file, is no part of
    // the first name.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(pos, end - pos));
        pos = end + 1;
        const size_t equals = line.find('=');
        // Empty lines, lines starting with "#" and lines without "=" are skipped. Unknown names
        // change nothing, and a later line with the same name overwrites an earlier one.
        if (line.empty() || line.front() == '#' || equals == std::string_view::npos) continue;
        const std::string_view name = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (name == "url") {
            config.downloadFolderUrl = std::string(value);
        } else if (name == "key") {
            // A key that cannot be read accepts nothing rather than falling back silently.
            config.publisherKey = parsePublicKey(value);
        } else if (name == "timeout") {
            int seconds = 0;
            // from_chars must consume the whole value, so "15s" or an empty value is refused, as
            // is any number outside 1 to 3600; the whole trimmed line is kept for the warning.
            const auto [end2, error] =
                std::from_chars(value.data(), value.data() + value.size(), seconds);
            if (error == std::errc() && end2 == value.data() + value.size() && seconds >= 1 &&
                seconds <= 3600) {
                config.timeoutSeconds = seconds;
            } else {
                // 0 would give up every download before it began: refused, and said so.
                config.refused.push_back(std::string(line));
            }
        }
    }
    return config;
}

}  // namespace kartevo::update
