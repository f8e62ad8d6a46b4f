#pragma once
// The header of a 7z archive, read for what libarchive does not tell: the packed size of each
// member that is compressed on its own (a non-solid archive).
#include <cstdint>
#include <optional>
#include <vector>

namespace kartevo {

struct SevenZipFile {
    uint64_t size = 0;
    // The bytes the member takes in the archive; none when it shares a block with others.
    std::optional<uint64_t> packedSize;
    bool stored = false;  // its block is copied without compression
};

// The files of the archive in header order. Empty when the header cannot be read (damaged,
// encrypted, or compressed with a method other than LZMA, LZMA2 or none).
std::vector<SevenZipFile> readSevenZipFiles(int fd);

}  // namespace kartevo
