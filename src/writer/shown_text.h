#pragma once
// Names as the text and HTML lists show them. A control character in a file or folder name
// (a line feed, a carriage return, ...) would break the list's lines and the merge scan of a
// later run, so it is shown as U+FFFD; links, sizes, dates and digests still come from the
// real file. CSV keeps names as they are: its quoting holds any character.
#include <algorithm>
#include <string>
#include <string_view>

namespace kartevo {

constexpr char16_t kControlStandIn = u'\uFFFD';

// C0 controls, DEL and the C1 controls (U+0085 is a line break to many editors).
constexpr bool isControlCharacter(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// `text` itself when it holds no control character; otherwise a copy in `scratch` with each
// of them replaced by the stand-in (same length, same display width).
inline std::u16string_view shownText(std::u16string_view text, std::u16string& scratch) {
    if (std::none_of(text.begin(), text.end(), isControlCharacter)) return text;
    scratch.assign(text);
    std::replace_if(scratch.begin(), scratch.end(), isControlCharacter, kControlStandIn);
    return scratch;
}

}  // namespace kartevo
