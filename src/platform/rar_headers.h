#pragma once
// The file headers of a RAR archive (versions 4 and 5), read for what libarchive does not
// tell: the packed size and the method of each member.
#include <cstdint>
#include <vector>

namespace kartevo {

struct RarFileHeader {
    uint64_t packedSize = 0;
    uint64_t size = 0;
    bool stored = false;  // kept without compression
};

// The file headers in archive order. Empty when the file is no RAR archive that starts with
// its signature, or when its headers are encrypted; the headers before any damage otherwise.
std::vector<RarFileHeader> readRarFileHeaders(int fd);

}  // namespace kartevo
