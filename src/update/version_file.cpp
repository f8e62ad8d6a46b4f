/*
 * Reads and writes the five-line version files and compares the installed numbers with the
 * published ones. `fromText` fills `lines` and `numbers` slot by slot. The comparison and
 * version-line functions read only `numbers`, starting at `kFirstDownloadedSlot`. `toText` writes
 * `lines` back, so a line that was cleared on reading is also written back empty.
 */
#include "update/version_file.h"

#include "update/version_number.h"

namespace kartevo::update {

VersionFile VersionFile::fromText(std::string_view text) {
    VersionFile file;
    size_t pos = 0;
    // Reading stops after `kSlotCount` lines or at the end of the text. Lines after the fifth are
    // ignored, and slots past the text's end keep an empty line and the value-initialized number
    // 0.
    for (int slot = 0; slot < kSlotCount && pos < text.size(); ++slot) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The oversized line is cleared before it is both stored and parsed, so it counts as
        // version 0 in both places.
        if (line.size() > kMaxVersionLineLength) line = {};
        file.lines[slot] = std::string(line);
        file.numbers[slot] = parseVersion(line);
        // On the last line `end` equals `text.size()`, so `pos` passes the size and the loop ends
        // without a trailing empty slot.
        pos = end + 1;
    }
    return file;
}

std::string VersionFile::toText() const {
    std::string text;
    // Every slot is written, empty ones included, so the written file always has exactly
    // `kSlotCount` CR LF lines.
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

bool slotNeedsUpdate(const InstalledVersions& installed, const UpdateDefinition& definition,
                     int slot) {
    // This is a plain signed comparison. A slot installed above the definition never asks for an
    // update.
    return installed.numbers[slot] < definition.numbers[slot];
}

bool updateNeeded(const InstalledVersions& installed, const UpdateDefinition& definition) {
    // Slots below `kFirstDownloadedSlot` are never compared, so they cannot trigger an update.
    for (int slot = kFirstDownloadedSlot; slot < kSlotCount; ++slot) {
        if (slotNeedsUpdate(installed, definition, slot)) return true;
    }
    return false;
}

std::string versionLinesAtStart(const InstalledVersions& installed) {
    std::string text;
    for (int slot = kFirstDownloadedSlot; slot < kSlotCount; ++slot) {
        text += std::string(slotTable()[slot].nameField) + " Ver " +
                versionText(installed.numbers[slot]) + " \r\n";
    }
    return text;
}

std::string versionLinesAfterFetch(const InstalledVersions& installed,
                                   const UpdateDefinition& definition) {
    std::string text;
    for (int slot = kFirstDownloadedSlot; slot < kSlotCount; ++slot) {
        text += std::string(slotTable()[slot].nameField) + " Ver " +
                versionText(installed.numbers[slot]) +
                (installed.numbers[slot] == 0 ? " -> " : " ") +
                versionText(definition.numbers[slot]) + "\r\n";
    }
    return text;
}

}  // namespace kartevo::update
