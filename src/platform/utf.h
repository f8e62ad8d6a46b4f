#pragma once
// Conversions between the native byte form of names (UTF-8 on Linux) and the UTF-16 text
// the lists are made of.
#include <string>
#include <string_view>

namespace kartevo {

// Decodes UTF-8; every byte that does not start or continue a valid sequence becomes U+FFFD,
// so names that are not valid UTF-8 are still shown.
std::u16string utf8ToUtf16(std::string_view bytes);
void appendUtf8AsUtf16(std::u16string& out, std::string_view bytes);

// True when every byte belongs to a well-formed UTF-8 sequence.
bool isValidUtf8(std::string_view bytes);

// Encodes UTF-16; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view text);

}  // namespace kartevo
