/*
 * Matches names against the list's filters and orders names, comparing letters through
 * lowerAscii() or upperAscii(): wildcard patterns, the '/'-separated character filter, and two
 * comparisons used for sorting.
 */
#include "collect/name_filters.h"

#include <string>

namespace kartevo {

bool matchesWildcard(std::u16string_view pattern, std::u16string_view name) {
    if (pattern.empty()) return false;
    if (pattern == u"*.*" || pattern == u"*") return true;
    // starP and starN remember the last '*' and the name position it was tried from; on a mismatch
    // the star takes one more character, so "a*c" against "abc" fails at 'b', then matches with
    // the star taking it.
    size_t p = 0, n = 0;
    size_t starP = std::u16string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    // A trailing ".*" also matches a name without a dot, as "*.*" does.
    if (p + 2 == pattern.size() && pattern[p] == u'.' && pattern[p + 1] == u'*') return true;
    return p == pattern.size();
}

// Pieces are separated by '/': with "jpg/png", "A.PNG" is found; mode 0 passes names where a piece
// was found, any other mode passes the rest.
int PassesCharFilter(const SettingsBlock& settings, std::u16string_view name) {
    if (!settings.charFilterEnabled) return 1;
    std::u16string text(fieldText(settings.charFilterText));
    std::u16string lowerName(name);
    for (auto& c : text) c = lowerAscii(c);
    for (auto& c : lowerName) c = lowerAscii(c);
    // A closing slash lets the loop test the last piece too.
    if (!text.empty() && text.back() != u'/') text.push_back(u'/');
    int found = 0;
    size_t start = 0;
    for (size_t slash = text.find(u'/'); slash != std::u16string::npos;
         start = slash + 1, slash = text.find(u'/', start)) {
        // An empty piece is contained in every name.
        if (lowerName.find(std::u16string_view(text).substr(start, slash - start)) !=
            std::u16string::npos) {
            found = 1;
            break;
        }
    }
    return settings.charFilterMode == 0 ? found : 1 - found;
}

int compareIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = lowerAscii(a[i]);
        const char16_t y = lowerAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Upper-case folding puts '_' (0x5F) after 'Z' (0x5A), unlike compareIgnoringCase; names equal
// once folded are ordered by raw code units, so "A" comes before "a".
bool folderOrderLess(std::u16string_view a, std::u16string_view b) {
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = upperAscii(a[i]);
        const char16_t y = upperAscii(b[i]);
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace kartevo
