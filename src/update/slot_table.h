#pragma once
// The five file slots of the version files and what each one names.
#include <array>
#include <string>

namespace kartevo::update {

constexpr int kSlotCount = 5;
constexpr int kUpdaterSlot = 3;
constexpr int kMainProgramSlot = 4;

struct Slot {
    const char* nameField;  // 12 characters, filled with spaces (the 13-byte field without NUL)
    bool downloaded;        // compared with the definition and fetched when newer
    bool program;           // accepted only with a valid publisher signature
};

// 0: the main program of the earlier edition (only looked at by the running-program test),
// 1: help file, 2: read-me, 3: the updater itself (published as "_update"), 4: `kartevo`.
const std::array<Slot, kSlotCount>& slotTable();

// The slot's name without its filling spaces, e.g. "update".
std::string slotFileName(int slot);
// The name under which the slot's file is published and received: the updater's own file
// gets a leading "_" so that the running copy is not overwritten.
std::string slotPublishedName(int slot);

}  // namespace kartevo::update
