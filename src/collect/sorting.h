#pragma once
#include <cstddef>
#include <vector>

#include "collect/list_entry.h"
#include "settings/settings_block.h"

namespace kartevo {

struct SortOrder {
    SortKey key = SortKey::Name;
    bool descending = false;
};

// True when `a` is to come before `b`. Ascending keys other than the name fall back to the
// name on equal keys; descending ones do not. A key of a damaged settings file that names
// none of the keys puts nothing before anything.
bool comesBefore(const ListEntry& a, const ListEntry& b, const SortOrder& order);

// Sorts entries[first..last] (inclusive) in place. The folder-start marks stay with their
// positions, so a sorted folder block still starts with the marked position. Equal entries
// keep their order, which makes every list reproducible.
void SortEntries(std::vector<ListEntry>& entries, ptrdiff_t first, ptrdiff_t last,
                 const SortOrder& order);

}  // namespace kartevo
