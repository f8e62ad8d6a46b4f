/*
 * Describes the nine archive formats with the names and version texts of their archiver libraries.
 * Each is marked present when the archive library can read its family. probe builds the table once
 * and archiverBindings hands it out. archiverForPath picks a present binding by file ending, and
 * archiverInformation renders one line per binding.
 */
#include "collect/archiver_binding.h"

#include <cstdio>
#include <string_view>

#include "collect/name_filters.h"

namespace kartevo {

namespace {

// The version text of a binding: V and S as the binding's GetVersion and GetSubVersion would
// give them, made from the archive library's version (3.6.2 gives V 306, S 200).
std::string versionText(const char* pattern, int libraryVersion) {
    // The library version packs major, minor and patch in groups of three decimal digits: 3006002
    // gives 3, 6 and 2.
    const int major = libraryVersion / 1000000;
    const int minor = libraryVersion / 1000 % 1000;
    const int patch = libraryVersion % 1000;
    const int v = major * 100 + minor;
    const int s = patch * 100;
    char text[128];
    if (std::string_view(pattern).ends_with("%c")) {
        // UnGCA32 shows its sub-version as a letter, or a space for none.
        std::snprintf(text, sizeof text, pattern, v / 100, v % 100, s == 0 ? ' ' : 96 + s / 100);
    } else {
        // Patterns with four numbers take S as well.
        std::snprintf(text, sizeof text, pattern, v / 100, v % 100, s / 100, s % 100);
    }
    return text;
}

std::vector<ArchiverBinding> probe() {
    std::vector<ArchiverBinding> bindings{
        {"UnLHA32.dll",
         "unlha32",
         "Unlha",
         {".lzh"},
         "UnLHA32.dll Ver %d.%d.%d.%d",
         ArchiveFamily::Lha,
         false,
         {}},
        {"UnZIP32.dll",
         "unzip32",
         "UnZip",
         {".zip"},
         "UnZIP32.dll Ver %d.%d",
         ArchiveFamily::Zip,
         false,
         {}},
        {"UnRAR32.dll",
         "unrar32",
         "Unrar",
         {".rar"},
         "UnRAR32.dll Ver %d.%d",
         ArchiveFamily::Rar,
         false,
         {}},
        {"CAB32.dll",
         "cab32",
         "Cab",
         {".cab"},
         "CAB32.dll Ver %d.%d",
         ArchiveFamily::Cab,
         false,
         {}},
        {"TAR32.dll",
         "tar32",
         "Tar",
         {".tar", ".bz2", ".gz"},
         "TAR32.dll Ver %d.%d",
         ArchiveFamily::Tar,
         false,
         {}},
        {"UnGCA32.dll",
         "ungca32",
         "UnGCA",
         {".gca"},
         "UnGCA32.dll Ver %d.%d%c",
         ArchiveFamily::Gca,
         false,
         {}},
        {"UnARJ32.dll",
         "unarj32j",
         "Unarj",
         {".arj"},
         "UnARJ32.dll Ver %d.%d.%d.%d",
         ArchiveFamily::Arj,
         false,
         {}},
        {"BGA32.dll",
         "bga32",
         "Bga",
         {".gza", ".bza"},
         "BGA32.dll Ver %d.%d",
         ArchiveFamily::Bga,
         false,
         {}},
        {"7-ZIP32.dll",
         "7-zip32",
         "SevenZip",
         {".7z"},
         "7-ZIP32.dll Ver %d.%d.%d.%d",
         ArchiveFamily::SevenZip,
         false,
         {}},
    };
    for (auto& binding : bindings) {
        // Absent bindings keep an empty version text, which archiverInformation shows as "none".
        binding.present = archiveFamilySupported(binding.family);
        if (binding.present)
            binding.versionText = versionText(binding.versionPattern, archiveLibraryVersion());
    }
    return bindings;
}

}  // namespace

const std::vector<ArchiverBinding>& archiverBindings() {
    // A function-local static, so probing happens on the first call only, and C++ runs that
    // initialisation once even across threads.
    static const std::vector<ArchiverBinding> bindings = probe();
    return bindings;
}

const ArchiverBinding* archiverForPath(std::u16string_view path) {
    // Four characters cover the longest ending; shorter paths are used whole.
    std::u16string lower(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    for (auto& c : lower) c = lowerAscii(c);
    // Bindings are tried in table order and the first matching ending wins: "pack.TAR.GZ" ends in
    // "r.gz", which matches the Tar binding's ".gz".
    for (const auto& binding : archiverBindings()) {
        if (!binding.present) continue;
        for (const char* ending : binding.endings) {
            const std::u16string_view tail = lower;
            std::u16string wanted;
            // The endings are ASCII, so each byte widens to one UTF-16 unit.
            for (const char* p = ending; *p; ++p) wanted.push_back(static_cast<char16_t>(*p));
            if (tail.ends_with(wanted)) return &binding;
        }
    }
    return nullptr;
}

std::string archiverInformation() {
    std::string text;
    for (const auto& binding : archiverBindings()) {
        // Lines are joined by newlines, with none after the last.
        if (!text.empty()) text += "\n";
        text += binding.versionText.empty() ? std::string(binding.library) + " none"
                                            : binding.versionText;
    }
    return text;
}

}  // namespace kartevo
