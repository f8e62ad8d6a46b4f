#pragma once
// "kartevo.ver" (the installed versions) and "kartevo.udt" (the published ones): five lines,
// one version number per slot.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "update/slot_table.h"

namespace kartevo::update {

// The longest line read as a version number. A version number needs at most 7 digits; longer
// lines (a server sending a huge line) are read as empty lines, so that they are neither
// turned into a number nor copied into "kartevo.ver".
inline constexpr size_t kMaxVersionLineLength = 32;

struct VersionFile {
    std::array<std::string, kSlotCount> lines;  // the line texts, line ends removed
    std::array<int32_t, kSlotCount> numbers{};  // 0 for a missing line or file

    // Reads the text of a version file; lines end with LF, an optional CR before it is removed.
    // A line longer than kMaxVersionLineLength reads as an empty one (version 0).
    static VersionFile fromText(std::string_view text);
    // "%s\r\n" for each of the five lines.
    std::string toText() const;
};

using InstalledVersions = VersionFile;
using UpdateDefinition = VersionFile;

inline constexpr const char* kInstalledVersionsName = "kartevo.ver";
inline constexpr const char* kUpdateDefinitionName = "kartevo.udt";

// An update is offered when a slot from 1 to 4 is installed below the definition.
bool slotNeedsUpdate(const InstalledVersions& installed, const UpdateDefinition& definition,
                     int slot);
bool updateNeeded(const InstalledVersions& installed, const UpdateDefinition& definition);

// The version lines of slots 1 to 4, each ended by CR LF: from the installed file alone at
// start, and with the definition's number appended once the definition has been fetched.
std::string versionLinesAtStart(const InstalledVersions& installed);
std::string versionLinesAfterFetch(const InstalledVersions& installed,
                                   const UpdateDefinition& definition);

}  // namespace kartevo::update
