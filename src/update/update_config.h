#pragma once
// The settings of `update`, read from "update.cfg" in the program folder: one "name=value" a
// line. A missing file or line keeps the built-in value.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "update/file_ops.h"

namespace kartevo::update {

struct UpdateConfig {
    // url=: the download folder on the server, ending in "/".
    std::string downloadFolderUrl = "http://www.kartevo.example/download/";
    // key=: the publisher's Ed25519 public key (64 hexadecimal digits). No key is built in, so
    // no downloaded file is accepted until the publisher's key is set.
    std::optional<std::array<unsigned char, 32>> publisherKey;
    // timeout=: seconds a download may stay silent (also the limit for connecting) before it
    // is given up; a whole download may take at most `totalTimeoutSeconds`.
    int timeoutSeconds = 15;
    int totalTimeoutSeconds = 600;
    // Lines whose value was refused (the built-in value stands), told to the person.
    std::vector<std::string> refused;

    static UpdateConfig fromText(std::string_view text);
};

inline constexpr const char* kConfigFileName = "update.cfg";

// "update.cfg" of the folder; the built-in values when it is missing or no regular file.
UpdateConfig loadConfig(FileOps& files, const std::string& folder);

// 64 hexadecimal digits as 32 bytes; nothing for any other text.
std::optional<std::array<unsigned char, 32>> parsePublicKey(std::string_view hex);

}  // namespace kartevo::update
