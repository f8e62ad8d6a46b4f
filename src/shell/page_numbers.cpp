/*
 * Turns what was typed into the number and colour fields into values: decimal text is read up to
 * the first non-digit, hex colour text is read with only its last six digits kept, and a colour is
 * shown back as six digits.
 */
#include "shell/page_numbers.h"

#include <limits>

namespace kartevo {

int32_t readLeadingDecimal(const QString& text) {
    int64_t value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c.unicode() - u'0');
        // The int64 sum holds any int32 value times 10 plus 9, so checking after each digit
        // catches the overflow: "99999999999" stops at 2147483647.
        if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

std::optional<int32_t> readHexColour(const QString& text) {
    int32_t value = 0;
    for (const QChar c : text.toLower()) {
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - u'a' + 10;
        else
            return std::nullopt;
        // Masking to 20 bits before the shift keeps the last five digits, so the result holds the
        // last six: "1234567" gives (0x123456 & 0xFFFFF) * 16 + 7 = 0x234567.
        value = ((value & 0xFFFFF) * 16) + digit;
    }
    return value;
}

QString hexColourText(int32_t colour) {
    return QStringLiteral("%1").arg(static_cast<uint32_t>(colour) & 0xFFFFFFu, 6, 16, QChar(u'0'));
}

}  // namespace kartevo
