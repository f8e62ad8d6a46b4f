#pragma once
// The central directory of a ZIP file, read for what libarchive does not tell: the names'
// stored bytes and UTF-8 flag, the method and the compressed size of each member.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace kartevo {

struct ZipDirectoryEntry {
    std::string rawName;
    bool utf8Flag = false;
    // The UTF-8 name of an Info-ZIP Unicode path field (0x7075) that belongs to `rawName`
    // (its CRC-32 matches); empty when there is none.
    std::string unicodePath;
    uint8_t madeBy = 0;  // the system the archive was made on: 0 MS-DOS, 3 Unix, 11 NTFS, ...
    uint16_t method = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
};

// Entries by the offset of their local header. Empty when the file holds no readable
// central directory.
std::map<uint64_t, ZipDirectoryEntry> readZipDirectory(int fd);

// The CRC-32 of the ZIP format (the Unicode path field carries that of the stored name).
uint32_t crc32Of(std::string_view bytes);

// Whether `madeBy` names MS-DOS or Windows, where names without the UTF-8 flag are written in
// the system's 8-bit code page.
bool zipMadeOnWindows(uint8_t madeBy);

// "Stored", "Deflated" and the other method names of the ZIP format.
std::string zipMethodName(uint16_t method);

}  // namespace kartevo
