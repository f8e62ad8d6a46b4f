#pragma once
// Name matching and ordering: the wildcard, the character filter, and the two ways names
// are compared (case of A-Z ignored).
#include <string_view>

#include "settings/settings_block.h"

namespace kartevo {

inline char16_t lowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? c + 32 : c;
}
inline char16_t upperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? c - 32 : c;
}

// "*" any run, "?" one character, A-Z without case; "*.*" matches every name, with or without
// a dot; an empty pattern matches nothing.
bool matchesWildcard(std::u16string_view pattern, std::u16string_view name);

// 1 when a file of a walked folder is to be listed by the character filter.
int PassesCharFilter(const SettingsBlock& settings, std::u16string_view name);

// <0, 0, >0: UTF-16 code units compared with A-Z taken as lower case.
int compareIgnoringCase(std::u16string_view a, std::u16string_view b);

// The order a folder's entries are walked in: the names upper-cased (A-Z) and compared by
// code unit, as an NTFS directory lists them; names equal that way fall back to their units,
// so the order is the same on every run.
bool folderOrderLess(std::u16string_view a, std::u16string_view b);

}  // namespace kartevo
