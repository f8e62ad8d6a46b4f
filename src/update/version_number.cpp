/*
 * Converts version lines to base-30 numbers and formats those numbers back into dotted text for
 * display.
 */
#include "update/version_number.h"

#include <cstdio>

namespace kartevo::update {

int32_t parseVersion(std::string_view line) {
    uint32_t value = 0;  // unsigned, so that long lines wrap instead of overflowing
    for (const char ch : line) {
        const int code = static_cast<unsigned char>(ch);
        // For "1a": '1' (49) gives digit 1, so value is 1. Then 'a' (97) gives 10, so value is
        // 1·30+10 = 40.
        const int digit = code < 97 ? code - 48 : code - 87;
        value = value * 30u + static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(value);
}

std::string versionText(int32_t version) {
    if (version == 0) return "x.xxx.xx";
    // The second-lowest base-30 digit is shown as a letter. For example, versionText(40) has
    // letter 1, giving 'a', and prints "0.00a.10".
    const int32_t letter = (version / 30) % 30;
    const char mark = letter == 0 ? ' ' : static_cast<char>(96 + letter);
    char text[64];
    std::snprintf(text, sizeof text, "%d.%d%d%c.%02d", version / 810000, (version / 27000) % 30,
                  (version / 900) % 30, mark, version % 30);
    return text;
}

}  // namespace kartevo::update
