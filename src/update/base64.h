#pragma once
// Base64 of RFC 4648 (standard alphabet, "=" padding), for Basic credentials.
#include <string>
#include <string_view>

namespace kartevo::update {

std::string base64Encode(std::string_view bytes);

}  // namespace kartevo::update
