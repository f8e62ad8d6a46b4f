#pragma once
// The five file slots of the version files and what each one names.
#include <array>
#include <string>

namespace kartevo::update {

// The slots in the order of the lines of the version files.
enum SlotIndex : int {
    kEarlierProgramSlot = 0,  // the main program of the earlier edition: never downloaded
    kHelpSlot = 1,
    kReadmeSlot = 2,
    kUpdaterSlot = 3,  // the updater itself, published as "_update"
    kMainProgramSlot = 4,
    kSlotCount = 5,
};
// Slots from this one on are compared with the definition and downloaded.
constexpr int kFirstDownloadedSlot = kHelpSlot;

struct Slot {
    const char* nameField;  // 12 characters, filled with spaces (the 13-byte field without NUL)
    bool downloaded;        // compared with the definition and fetched when newer
    bool program;           // made executable when it takes its place
};

// Every downloaded file is accepted only with a valid publisher signature.
const std::array<Slot, kSlotCount>& slotTable();

// The slot's name without its filling spaces, e.g. "update".
std::string slotFileName(int slot);
// The name under which the slot's file is published and received: the updater's own file
// gets a leading "_" so that the running copy is not overwritten.
std::string slotPublishedName(int slot);

}  // namespace kartevo::update
