/*
 * Orders list entries by the chosen key and direction. SortEntries stable-sorts an inclusive index
 * range with comesBefore. It saves each position's folder-start mark beforehand and writes the
 * marks back afterwards, so the marks stay with positions rather than moving with the entries.
 */
#include "collect/sorting.h"

#include <algorithm>

#include "collect/name_filters.h"

namespace kartevo {

namespace {

std::u16string_view extensionOf(std::u16string_view name) {
    const size_t dot = name.rfind(u'.');
    // A name without a dot gets a single space as its extension, so "README" sorts before "a.txt"
    // because a space is below "t".
    if (dot == std::u16string_view::npos) return u" ";
    return name.substr(dot + 1);
}

}  // namespace

bool comesBefore(const ListEntry& a, const ListEntry& b, const SortOrder& order) {
    const bool desc = order.descending;
    switch (order.key) {
        case SortKey::Name: {
            const int c = compareIgnoringCase(a.name, b.name);
            // Names equal without case are neither before nor after each other, so the stable sort
            // keeps their incoming order.
            return desc ? c > 0 : c < 0;
        }
        case SortKey::Size:
            if (desc) return a.size > b.size;
            return a.size < b.size || (a.size == b.size && compareIgnoringCase(a.name, b.name) < 0);
        case SortKey::Date:
            if (desc) return a.date > b.date;
            return a.date < b.date || (a.date == b.date && compareIgnoringCase(a.name, b.name) < 0);
        case SortKey::Extension: {
            const int c = compareIgnoringCase(extensionOf(a.name), extensionOf(b.name));
            if (desc) return c > 0;
            return c < 0 || (c == 0 && compareIgnoringCase(a.name, b.name) < 0);
        }
        case SortKey::ExplorerCompatible: {
            const int c = compareIgnoringCase(a.explorerKey, b.explorerKey);
            return desc ? c > 0 : c < 0;
        }
        default:
            return false;
    }
}

void SortEntries(std::vector<ListEntry>& entries, ptrdiff_t first, ptrdiff_t last,
                 const SortOrder& order) {
    // Empty or one-entry ranges are left as they are, and so is any range outside the vector.
    // Because last must be a valid index, last == size() is rejected too.
    if (first < 0 || first >= last || last >= static_cast<ptrdiff_t>(entries.size())) return;
    const auto begin = entries.begin() + first;
    const auto end = entries.begin() + last + 1;
    std::vector<bool> marks;
    marks.reserve(static_cast<size_t>(last - first + 1));
    for (auto it = begin; it != end; ++it) marks.push_back(it->startsFolder != 0);
    std::stable_sort(begin, end, [&order](const ListEntry& a, const ListEntry& b) {
        return comesBefore(a, b, order);
    });
    for (size_t i = 0; i < marks.size(); ++i)
        (begin + static_cast<ptrdiff_t>(i))->startsFolder = marks[i];
}

}  // namespace kartevo
