#pragma once
// The central directory of a ZIP file, read for what libarchive does not tell: the names'
// stored bytes and UTF-8 flag, the method and the compressed size of each member.
#include <cstdint>
#include <map>
#include <string>

namespace kartevo {

struct ZipDirectoryEntry {
    std::string rawName;
    bool utf8Flag = false;
    uint16_t method = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
};

// Entries by the offset of their local header. Empty when the file holds no readable
// central directory.
std::map<uint64_t, ZipDirectoryEntry> readZipDirectory(int fd);

// "Stored", "Deflated" and the other method names of the ZIP format.
std::string zipMethodName(uint16_t method);

}  // namespace kartevo
