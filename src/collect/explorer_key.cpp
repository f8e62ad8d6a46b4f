#include "collect/explorer_key.h"

#include <cstdint>
#include <cstdio>

namespace kartevo {

namespace {

constexpr char16_t kHalfVoicedMark = 0xFF9E;      // ﾞ
constexpr char16_t kHalfSemiVoicedMark = 0xFF9F;  // ﾟ

// Full-width forms of the half-width katakana U+FF66 (ｦ) to U+FF9D (ﾝ).
constexpr char16_t kFullWidthOfHalf[] =
    u"ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    u"ヤユヨラリルレロワン";
static_assert(sizeof kFullWidthOfHalf / sizeof(char16_t) - 1 == 0xFF9D - 0xFF66 + 1);

bool takesVoicedMark(char16_t c) {  // ｶ-ﾄ and ﾊ-ﾎ
    return (c >= 0xFF76 && c <= 0xFF84) || (c >= 0xFF8A && c <= 0xFF8E);
}
bool takesSemiVoicedMark(char16_t c) {
    return c >= 0xFF8A && c <= 0xFF8E;
}

constexpr char16_t kVoicedFrom[] =
    u"ヴガギグゲゴザジズゼゾダヂヅデドバビブベボパピプペポぁぃぅぇぉっゃゅょァィゥェォッャュョヮ";
constexpr char16_t kVoicedTo[] =
    u"ウカキクケコサシスセソタチツテトハヒフヘホハヒフヘホあいうえおつやゆよあいうえおつやゆよゎ";
static_assert(sizeof kVoicedFrom == sizeof kVoicedTo);

constexpr char16_t kKatakana[] =
    u"アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤヰユヱヨラリルレロワ"
    u"ヲン";
constexpr char16_t kHiragana[] =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゐゆゑよらりるれろわ"
    u"をん";
static_assert(sizeof kKatakana == sizeof kHiragana);

char16_t mapThrough(char16_t c, const char16_t* from, const char16_t* to) {
    for (size_t i = 0; from[i]; ++i)
        if (from[i] == c) return to[i];
    return c;
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

std::u16string ExplorerKey(std::u16string_view name) {
    // Steps 1 to 3 in one scan: A-Z lowered, "う゛" to "ヴ", half-width katakana to full width
    // (a voiced pair to its plain letter, the mark dropped).
    std::u16string key;
    key.reserve(name.size() + 3);
    for (size_t i = 0; i < name.size(); ++i) {
        char16_t c = name[i];
        const char16_t next = i + 1 < name.size() ? name[i + 1] : 0;
        if (c >= u'A' && c <= u'Z') {
            key.push_back(c + 32);
        } else if (c == u'う' && next == 0x309B) {
            key.push_back(u'ヴ');
            ++i;
        } else if (c >= 0xFF66 && c <= 0xFF9D) {
            key.push_back(kFullWidthOfHalf[c - 0xFF66]);
            if ((next == kHalfVoicedMark && takesVoicedMark(c)) ||
                (next == kHalfSemiVoicedMark && takesSemiVoicedMark(c)))
                ++i;
        } else {
            key.push_back(c);
        }
    }
    // Steps 4 and 5: voiced and small kana to plain, then katakana to hiragana.
    for (auto& c : key) {
        c = mapThrough(c, kVoicedFrom, kVoicedTo);
        c = mapThrough(c, kKatakana, kHiragana);
    }
    // Step 6: each digit run by its value, at least nine digits.
    std::u16string result;
    result.reserve(key.size() + 16);
    for (size_t i = 0; i < key.size();) {
        if (!isDigit(key[i])) {
            result.push_back(key[i++]);
            continue;
        }
        int64_t value = 0;
        for (; i < key.size() && isDigit(key[i]); ++i) {
            value = value * 10 + (key[i] - u'0');
            if (value > INT32_MAX) value = INT32_MAX;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%09u", static_cast<unsigned>(value));
        for (const char* p = digits; *p; ++p) result.push_back(static_cast<char16_t>(*p));
    }
    if (!result.empty() && isDigit(result[0])) result.insert(0, u"  ");
    if (!result.empty() && result[0] == u'-') result.insert(0, u" ");
    if (!result.empty() && result[0] == u'～') result.insert(0, u"   ");
    return result;
}

}  // namespace kartevo
