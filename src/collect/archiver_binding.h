#pragma once
// The nine archiver bindings, in their table order. All are served by one archive library;
// a binding whose format it cannot read is absent.
#include <array>
#include <string>
#include <vector>

#include "platform/archive_reader.h"

namespace kartevo {

// One archive format family bound to the archive reader, under the name, prefix, endings and
// version text of the archiver library that served it on its original platform.
struct ArchiverBinding {
    const char* library;   // "UnLHA32.dll"
    const char* loadName;  // "unlha32"
    const char* prefix;    // "Unlha": names the binding in progress texts
    std::vector<const char*> endings;
    const char* versionPattern;
    ArchiveFamily family;
    bool present = false;
    std::string versionText;  // empty when absent
};

// The bindings, probed once.
const std::vector<ArchiverBinding>& archiverBindings();

// The binding whose ending the path has (compared without case), or none.
const ArchiverBinding* archiverForPath(std::u16string_view path);

// The information page's lines: the version text, or the library's name and " none".
std::string archiverInformation();

}  // namespace kartevo
