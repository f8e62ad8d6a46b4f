#pragma once
// Authenticity of every downloaded file: an Ed25519 signature (64 raw bytes, published as
// "<name>.sig") over the whole file, made with the publisher's key.
#include <array>
#include <optional>
#include <string_view>

namespace kartevo::update {

// False without a key, for a signature that is not exactly 64 bytes, and for a bad signature.
bool signatureValid(std::string_view fileBytes, std::string_view signature,
                    const std::optional<std::array<unsigned char, 32>>& publisherKey);

}  // namespace kartevo::update
