/*
 * Holds the fixed table of the five version-file slots and derives each slot's local and published
 * file names from its space-filled name field.
 */
#include "update/slot_table.h"

namespace kartevo::update {

const std::array<Slot, kSlotCount>& slotTable() {
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe.
    static const std::array<Slot, kSlotCount> table{{
        {"kartevo.exe ", false, false},
        {"kartevo.html", true, false},
        {"readme.txt  ", true, false},
        {"update      ", true, true},
        {"kartevo     ", true, true},
    }};
    return table;
}

std::string slotFileName(int slot) {
    // Trailing fill spaces are stripped: "readme.txt  " gives "readme.txt".
    std::string name = slotTable()[slot].nameField;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

std::string slotPublishedName(int slot) {
    const std::string name = slotFileName(slot);
    // Any name containing "update" gets the prefix, so "update" gives "_update".
    return name.find("update") != std::string::npos ? "_" + name : name;
}

}  // namespace kartevo::update
