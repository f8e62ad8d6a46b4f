/*
 * Lays out text-list lines. ColumnPattern pads values by characters, as printf does, and
 * ComposeColumns trims that padding and pads again by display width. EntabLine turns spaces on tab
 * stops into tabs, and WrapText cuts long text into lines of a given display width.
 */
#include "writer/text_layout.h"

#include "platform/code_page.h"

namespace kartevo {

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isTrailingSpace(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

}  // namespace

void ColumnPattern::fill(std::u16string& out, std::u16string_view value) const {
    out.append(before);
    // Padding counts UTF-16 units, not display columns; a value longer than `width` is kept whole
    // and gets no padding.
    const int pad = width - static_cast<int>(value.size());
    if (!leftAligned && pad > 0) out.append(static_cast<size_t>(pad), u' ');
    out.append(value);
    if (leftAligned && pad > 0) out.append(static_cast<size_t>(pad), u' ');
    out.append(after);
}

int ColumnPattern::emptyLength() const {
    return static_cast<int>(before.size() + after.size()) + (width > 0 ? width : 0);
}

std::u16string_view TrimRight(std::u16string_view text) {
    size_t n = text.size();
    while (n > 0 && isTrailingSpace(text[n - 1])) --n;
    return text.substr(0, n);
}

void ComposeColumns(std::u16string& out, std::initializer_list<Column> columns) {
    std::u16string filled;
    for (const Column& column : columns) {
        if (column.value.empty()) continue;
        filled.clear();
        column.pattern->fill(filled, column.value);
        const std::u16string_view t = TrimRight(filled);
        out.append(t);
        // Example with a 64-wide name pattern: "あ" is filled to 64 characters, trimmed back to "あ"
        // (2 columns), then given 62 spaces, so a full-width name ends at column 64 just as an
        // ASCII one does.
        const int pad = column.pattern->emptyLength() - displayWidth(t);
        if (pad > 0) out.append(static_cast<size_t>(pad), u' ');
    }
}

std::u16string EntabLine(std::u16string_view s, int e) {
    std::u16string g;
    g.reserve(s.size());
    const size_t step = static_cast<size_t>(e);
    size_t f = 0;
    while (f < s.size()) {
        if (s[f] != u' ' || f % step != 0) {
            g.push_back(s[f++]);
            continue;
        }
        // Spaces just before a stop are folded into one tab. With step 4, "ab" plus six spaces
        // plus "c" becomes "ab", tab, tab, "c"; a last window shorter than a step stays as spaces.
        if (!g.empty() && g.back() == u' ') {
            for (size_t removed = 0; removed < step && !g.empty() && g.back() == u' '; ++removed)
                g.pop_back();
            g.push_back(u'\t');
        }
        const std::u16string_view window = s.substr(f, step);
        if (window.size() == step && window.find_first_not_of(u' ') == std::u16string_view::npos)
            g.push_back(u'\t');
        else
            g.append(window);
        f += step;
    }
    return g;
}

std::vector<std::u16string> WrapText(std::u16string_view rest, int w) {
    if (w < 4) w = 4;
    std::vector<std::u16string> lines;
    // At most 10 lines are produced; any text left after them is dropped.
    while (lines.size() < 10) {
        if (displayWidth(rest) < w) {
            lines.emplace_back(rest);
            break;
        }
        int count = 0;
        size_t taken = 0;
        while (taken < rest.size() && count < w)
            count += CodePage932::instance().width(rest[taken++]);
        std::u16string piece(rest.substr(0, taken));
        // A surrogate pair is one character: like a full-width one, it moves whole.
        const bool splitsPair =
            taken < rest.size() && isHighSurrogate(rest[taken - 1]) && isLowSurrogate(rest[taken]);
        // Example with w 6: "abcdeあf" takes six units for 7 columns, so "あ" is replaced by a space
        // in this piece and left to start the next line.
        if (count > w || splitsPair) {
            piece.back() = u' ';
            --taken;
        }
        lines.push_back(std::move(piece));
        rest.remove_prefix(taken);
    }
    return lines;
}

}  // namespace kartevo
