/*
 * Converts between UTF-8 bytes and UTF-16 text without ever failing, because invalid input turns
 * into U+FFFD. appendUtf8AsUtf16 decodes in place at the end of an existing string. utf8ToUtf16
 * builds on it, and so does isValidUtf8, which compares the replacement counts before and after
 * decoding. utf16ToUtf8 encodes in the other direction, pairing surrogates and replacing lone
 * ones.
 */
#include "platform/utf.h"

namespace kartevo {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

}  // namespace

void appendUtf8AsUtf16(std::u16string& out, std::string_view bytes) {
    // UTF-16 never needs more units than UTF-8 has bytes: write into room made once.
    const size_t base = out.size();
    // The string is made too long here and cut back at the end to the units actually written.
    out.resize(base + bytes.size());
    char16_t* const first = out.data() + base;
    char16_t* at = first;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            *at++ = b;
            ++i;
            continue;
        }
        int extra;
        char32_t cp;
        char32_t lowest;
        // The lead byte fixes how many continuation bytes follow and the smallest code point that
        // length may encode. C3 A9 starts with 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, lowest = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, lowest = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, lowest = 0x10000;
        } else {
            *at++ = kReplacement;
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, which is below 0x80), values beyond
        // U+10FFFF, and encoded surrogates.
        if (!ok || cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            // One replacement per offending lead byte; the scan resumes right after it.
            *at++ = kReplacement;
            ++i;
            continue;
        }
        if (cp < 0x10000) {
            *at++ = static_cast<char16_t>(cp);
        } else {
            // Splits the code point into a surrogate pair. U+1F600 leaves 0xF600; its top ten bits
            // 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            *at++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *at++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        // Only a complete, valid sequence moves the scan past its continuation bytes.
        i = j;
    }
    out.resize(base + static_cast<size_t>(at - first));
}

bool isValidUtf8(std::string_view bytes) {
    std::u16string decoded;
    appendUtf8AsUtf16(decoded, bytes);
    // A replacement character in the result is either in the bytes themselves or stands for
    // invalid bytes: count the ones the bytes hold.
    size_t inBytes = 0;
    // Each EF BF BD is the UTF-8 form of U+FFFD and decodes to exactly one replacement unit.
    for (size_t at = bytes.find("\xEF\xBF\xBD"); at != std::string_view::npos;
         at = bytes.find("\xEF\xBF\xBD", at + 3))
        ++inBytes;
    size_t inText = 0;
    for (char16_t c : decoded) inText += c == 0xFFFD;
    return inText == inBytes;
}

std::u16string utf8ToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    appendUtf8AsUtf16(out, bytes);
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit covers the worst case, since a surrogate pair's two units produce only
    // four bytes.
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The pair 0xD83D 0xDE00 rebuilds 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace kartevo
