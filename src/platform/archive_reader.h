#pragma once
// Reading the member list of archive files (libarchive, with a few header fields of ZIP and
// LHA read directly, where libarchive does not give them).
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace kartevo {

// The archive families of the nine archiver bindings, in their table order.
enum class ArchiveFamily { Lha, Zip, Rar, Cab, Tar, Gca, Arj, Bga, SevenZip };

struct ArchiveMember {
    std::u16string path;    // as the archive names it, folders separated by "/"
    uint64_t size = 0;      // uncompressed
    int ratioPerMille = 0;  // compressed size per 1000 of the uncompressed size
    std::string method;
    std::optional<time_t> modified;
};

struct ArchiveListing {
    std::vector<ArchiveMember> members;
};

// Whether the members of this family can be read here.
bool archiveFamilySupported(ArchiveFamily family);

// The version of the archive library: major * 1000000 + minor * 1000 + patch.
int archiveLibraryVersion();

// Reads the member list of the archive `name` (relative to `folderFd`). Nothing when the file
// cannot be read as an archive of that family or holds no member: such a file stays a plain
// file. A damaged or truncated archive gives the members read before the damage. Names are
// decoded as member_names.h says; the calling thread's locale is the same afterwards.
std::optional<ArchiveListing> readArchiveMembers(int folderFd, const std::string& name,
                                                 ArchiveFamily family);

}  // namespace kartevo
