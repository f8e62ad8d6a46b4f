#pragma once
// How the number and colour fields of the pages read what was typed into them.
#include <QString>
#include <cstdint>
#include <optional>

namespace kartevo {

// The leading decimal digits of the text; 0 when there are none. Values beyond the range of
// the record's fields stop at its largest value.
int32_t readLeadingDecimal(const QString& text);

// A colour typed as hexadecimal digits, read one digit at a time so that only the last six
// count; an empty text is 0 (black). Nothing when a character is not 0-9, a-f or A-F.
std::optional<int32_t> readHexColour(const QString& text);

// The colour as the field shows it: six lower-case hexadecimal digits.
QString hexColourText(int32_t colour);

}  // namespace kartevo
