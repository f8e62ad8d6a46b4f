/*
 * Decodes the bytes of archive member names as UTF-8 or CP932. decodeUnmarkedName cuts a name at
 * its first NUL, tries UTF-8 and falls back on decodeCp932Name when its rules call for it.
 * decodeCp932Name settles folder separators byte by byte before CodePage932 decodes the result.
 */
#include "platform/member_names.h"

#include "platform/code_page.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

bool isCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool isHalfWidthKatakanaByte(unsigned char b) {
    return b >= 0xA1 && b <= 0xDF;
}

bool isLatinLetter(char16_t c) {
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || c < 0x80;
}

// Two CP932 half-width katakana side by side that also form a UTF-8 sequence of something
// other than Latin letters.
bool looksLikeHalfWidthKatakana(std::string_view bytes, std::u16string_view utf8Reading) {
    // ASCII bytes are passed by, and any other byte outside 0xA1-0xDF rules CP932 out; a name with
    // no byte above 0x7F does not count.
    bool any = false;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) continue;
        if (!isHalfWidthKatakanaByte(b)) return false;
        any = true;
    }
    if (!any) return false;
    for (const char16_t c : utf8Reading)
        if (!isLatinLetter(c)) return true;
    return false;
}

}  // namespace

std::string_view nameUntilNul(std::string_view bytes) {
    const size_t nul = bytes.find('\0');
    return nul == std::string_view::npos ? bytes : bytes.substr(0, nul);
}

std::u16string decodeCp932Name(std::string_view bytes) {
    std::string settled;
    settled.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // A lead byte takes its next byte along, so a second byte 0x5C stays inside its character.
        // A lead byte at the very end is handled on its own.
        if (isCp932LeadByte(b) && i + 1 < bytes.size()) {
            settled.push_back(bytes[i]);
            ++i;
            settled.push_back(bytes[i] == '/' ? '\\' : bytes[i]);
        } else {
            settled.push_back(b == '\\' ? '/' : bytes[i]);
        }
    }
    return CodePage932::instance().decode(settled);
}

std::u16string decodeUnmarkedName(std::string_view bytes, bool madeOnWindows) {
    bytes = nameUntilNul(bytes);
    if (!isValidUtf8(bytes)) return decodeCp932Name(bytes);
    std::u16string utf8 = utf8ToUtf16(bytes);
    bool ascii = true;
    // Pure ASCII reads the same in both encodings, so it is returned at once.
    for (const char16_t c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return utf8;
    if (madeOnWindows || looksLikeHalfWidthKatakana(bytes, utf8)) {
        std::u16string cp932 = decodeCp932Name(bytes);
        // A CP932 reading that holds U+FFFD gives way to the UTF-8 reading.
        if (cp932.find(u'\uFFFD') == std::u16string::npos) return cp932;
    }
    return utf8;
}

}  // namespace kartevo
