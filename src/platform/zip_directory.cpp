/*
 * Reads a ZIP file's central directory straight from a file descriptor. readZipDirectory finds the
 * end record by scanning backwards through the file's tail, and follows the ZIP64 locator when the
 * 32-bit fields are at their maximum. It reads the whole directory at once, then walks its fixed
 * 46-byte headers, taking sizes from a ZIP64 extra field and a name from a matching Info-ZIP
 * Unicode path field. crc32Of serves that match. A malformed header stops the walk, and the
 * entries read before it are returned.
 */
#include "platform/zip_directory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/byte_fields.h"

namespace kartevo {

namespace {

constexpr uint64_t kMaxDirectory = uint64_t(1) << 30;  // a directory larger than 1 GiB is refused

}  // namespace

uint32_t crc32Of(std::string_view bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // Bitwise, reflected CRC-32. The mask 0 - (crc & 1) is all ones only when the low bit is
        // set, so the polynomial is applied only then; "123456789" gives 0xCBF43926.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

bool zipMadeOnWindows(uint8_t madeBy) {
    return madeBy == 0 || madeBy == 6 || madeBy == 11 || madeBy == 14;  // FAT, HPFS, NTFS, VFAT
}

std::string zipMethodName(uint16_t method) {
    switch (method) {
        case 0:
            return "Stored";
        case 1:
            return "Shrunk";
        case 2:
        case 3:
        case 4:
        case 5:
            return "Reduced";
        case 6:
            return "Imploded";
        case 8:
            return "Deflated";
        case 9:
            return "Defl64";
        case 12:
            return "BZip2";
        case 14:
            return "LZMA";
        case 93:
            return "Zstd";
        case 95:
            return "XZ";
        case 98:
            return "PPMd";
        case 99:
            return "AES";
        default:
            return "Method" + std::to_string(method);
    }
}

std::map<uint64_t, ZipDirectoryEntry> readZipDirectory(int fd) {
    std::map<uint64_t, ZipDirectoryEntry> entries;
    struct stat st {};
    // 22 bytes is the smallest end record, one with no comment.
    if (::fstat(fd, &st) != 0 || st.st_size < 22) return entries;
    const uint64_t fileSize = static_cast<uint64_t>(st.st_size);

    // The end record lies in the last 22 + 65535 bytes (its comment is at most 65535 long).
    const uint64_t tailSize = std::min<uint64_t>(fileSize, 22 + 65535);
    std::vector<unsigned char> tail(tailSize);
    if (!readAt(fd, fileSize - tailSize, tail.data(), tail.size())) return entries;
    // Starts one past the last place a full record fits, because the loop decrements before it
    // tests. For a 100-byte file the first offset checked is 78, and the match nearest the end
    // wins.
    size_t end = tail.size() - 22 + 1;
    bool found = false;
    while (end-- > 0) {
        if (le32(&tail[end]) == 0x06054b50) {
            found = true;
            break;
        }
    }
    if (!found) return entries;
    // The entry count, directory size and directory offset of the end record.
    uint64_t count = le16(&tail[end + 10]);
    uint64_t directorySize = le32(&tail[end + 12]);
    uint64_t directoryOffset = le32(&tail[end + 16]);
    const uint64_t endOffset = fileSize - tailSize + end;
    // A field at its all-ones maximum means the real value is in the ZIP64 record, whose 20-byte
    // locator sits just before the end record.
    if ((count == 0xFFFF || directorySize == 0xFFFFFFFF || directoryOffset == 0xFFFFFFFF) &&
        endOffset >= 20) {
        unsigned char locator[20];
        unsigned char record[56];
        if (readAt(fd, endOffset - 20, locator, sizeof locator) && le32(locator) == 0x07064b50 &&
            readAt(fd, le64(locator + 8), record, sizeof record) && le32(record) == 0x06064b50) {
            count = le64(record + 32);
            directorySize = le64(record + 40);
            directoryOffset = le64(record + 48);
        }
    }
    // The bound is written as a subtraction so that a huge offset cannot overflow the sum.
    if (directorySize > kMaxDirectory || directoryOffset > fileSize ||
        directorySize > fileSize - directoryOffset)
        return entries;
    std::vector<unsigned char> directory(directorySize);
    if (!readAt(fd, directoryOffset, directory.data(), directory.size())) return entries;

    size_t at = 0;
    // Stops at the stated count, or when no full fixed header remains.
    for (uint64_t i = 0; i < count && at + 46 <= directory.size(); ++i) {
        const unsigned char* h = &directory[at];
        if (le32(h) != 0x02014b50) break;
        const size_t nameLength = le16(h + 28), extraLength = le16(h + 30),
                     commentLength = le16(h + 32);
        if (at + 46 + nameLength + extraLength + commentLength > directory.size()) break;
        ZipDirectoryEntry e;
        e.madeBy = h[5];
        e.utf8Flag = (le16(h + 8) & 0x0800) != 0;
        e.method = static_cast<uint16_t>(le16(h + 10));
        e.compressedSize = le32(h + 20);
        e.size = le32(h + 24);
        uint64_t localOffset = le32(h + 42);
        e.rawName.assign(reinterpret_cast<const char*>(h + 46), nameLength);
        // Sizes and offsets that do not fit 32 bits stand in the ZIP64 extra field, in this order.
        for (size_t x = 0; x + 4 <= extraLength;) {
            const unsigned char* field = h + 46 + nameLength + x;
            const size_t length = le16(field + 2);
            // A field that claims to run past the extra area ends the scan of this entry's extras.
            if (x + 4 + length > extraLength) break;
            if (le16(field) == 0x0001) {
                size_t v = 4;
                // Only a value saved as 0xFFFFFFFF has a 64-bit field. If only the compressed size
                // was saved that way, its value is the first one, at field + 4.
                auto next = [&](uint64_t& value) {
                    if (value == 0xFFFFFFFF && v + 8 <= 4 + length) {
                        value = le64(field + v);
                        v += 8;
                    }
                };
                next(e.size);
                next(e.compressedSize);
                next(localOffset);
            } else if (le16(field) == 0x7075 && length >= 5 && field[4] == 1 &&
                       le32(field + 5) == crc32Of(e.rawName)) {
                // Info-ZIP Unicode path: version 1, the CRC-32 of the stored name, UTF-8 name.
                e.unicodePath.assign(reinterpret_cast<const char*>(field + 9), length - 5);
            }
            x += 4 + length;
        }
        // Keyed by local header offset; an entry whose offset is already present is dropped.
        entries.emplace(localOffset, std::move(e));
        // Entry comments are skipped, not stored.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

}  // namespace kartevo
