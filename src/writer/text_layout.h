#pragma once
// Column filling, tabs and wrapping of the text list. Widths are display columns (a
// full-width character counts 2) except where a pattern pads by characters, as printf does.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace kartevo {

// A column pattern: `before`, the value padded by characters to `width` (left- or
// right-aligned), then `after`. "%-32s" is {"", 32, left}; " %15sByte" is {" ", 15, right, "Byte"}.
struct ColumnPattern {
    std::u16string_view before;
    int width = 0;
    bool leftAligned = true;
    std::u16string_view after;

    void fill(std::u16string& out, std::u16string_view value) const;
    int emptyLength() const;
};

struct Column {
    const ColumnPattern* pattern;
    std::u16string_view value;
};

std::u16string_view TrimRight(std::u16string_view text);

// The columns in order; a column whose value is empty adds nothing. Each value is trimmed
// and padded to its pattern's empty length in display columns.
void ComposeColumns(std::u16string& out, std::initializer_list<Column> columns);

// Spaces on tab stops turned into tabs (stops every `tabWidth` characters).
std::u16string EntabLine(std::u16string_view line, int tabWidth);

// Cuts `text` into lines `width` columns wide (at least 4), at most 10 lines; a full-width
// character that would cross the edge starts the next line, and the cut line ends in a space.
std::vector<std::u16string> WrapText(std::u16string_view text, int width);

}  // namespace kartevo
