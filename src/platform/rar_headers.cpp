#include "platform/rar_headers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/byte_fields.h"

namespace kartevo {

namespace {

constexpr size_t kMaxHeaders = 1 << 20;

// RAR 4: blocks of a 7-byte base header (CRC, type, flags, size), a 4-byte data size when
// flag 0x8000 is set; a file block (0x74) holds its packed size there.
std::vector<RarFileHeader> readVersion4(int fd, uint64_t fileSize) {
    std::vector<RarFileHeader> headers;
    uint64_t at = 7;
    while (at + 7 <= fileSize && headers.size() < kMaxHeaders) {
        unsigned char h[32];
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(sizeof h, fileSize - at));
        if (!readAt(fd, at, h, wanted)) break;
        const unsigned type = h[2];
        const uint32_t flags = le16(h + 3);
        const uint32_t headSize = le16(h + 5);
        if (headSize < 7) break;
        if (type == 0x73 && (flags & 0x80)) return {};  // encrypted headers
        if (type == 0x7B) break;                        // end of archive
        uint64_t dataSize = (flags & 0x8000) && wanted >= 11 ? le32(h + 7) : 0;
        if (type == 0x74) {
            if (wanted < 32) break;
            RarFileHeader f;
            f.size = le32(h + 11);
            if (flags & 0x100) {
                unsigned char high[8];
                if (!readAt(fd, at + 32, high, sizeof high)) break;
                dataSize |= static_cast<uint64_t>(le32(high)) << 32;
                f.size |= static_cast<uint64_t>(le32(high + 4)) << 32;
            }
            f.packedSize = dataSize;
            f.stored = h[25] == 0x30;
            headers.push_back(f);
        }
        at += headSize + dataSize;
    }
    return headers;
}

// A RAR 5 variable-length number: 7 bits per byte, low bits first.
bool vint(const unsigned char* data, size_t size, size_t& at, uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64 && at < size; shift += 7) {
        const unsigned char b = data[at++];
        value |= static_cast<uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

// RAR 5: blocks of a CRC-32, the header size and the header (type, flags, extra and data
// sizes, then the type's fields); a file header (type 2) is followed by its packed data.
std::vector<RarFileHeader> readVersion5(int fd, uint64_t fileSize) {
    std::vector<RarFileHeader> headers;
    uint64_t at = 8;
    while (at + 5 <= fileSize && headers.size() < kMaxHeaders) {
        unsigned char h[64];
        const size_t wanted = static_cast<size_t>(std::min<uint64_t>(sizeof h, fileSize - at));
        if (!readAt(fd, at, h, wanted)) break;
        size_t p = 4;
        uint64_t headSize = 0, type = 0, flags = 0, extraSize = 0, dataSize = 0;
        if (!vint(h, wanted, p, headSize) || headSize == 0 || headSize > fileSize) break;
        const uint64_t next = at + p + headSize;
        if (!vint(h, wanted, p, type) || !vint(h, wanted, p, flags)) break;
        if ((flags & 0x01) && !vint(h, wanted, p, extraSize)) break;
        if ((flags & 0x02) && !vint(h, wanted, p, dataSize)) break;
        if (type == 4) return {};  // encrypted headers
        if (type == 5) break;      // end of archive
        if (type == 2) {
            uint64_t fileFlags = 0, size = 0, attributes = 0, compression = 0;
            if (!vint(h, wanted, p, fileFlags) || !vint(h, wanted, p, size) ||
                !vint(h, wanted, p, attributes))
                break;
            p += ((fileFlags & 0x02) ? 4 : 0) + ((fileFlags & 0x04) ? 4 : 0);
            if (!vint(h, wanted, p, compression)) break;
            RarFileHeader f;
            f.packedSize = dataSize;
            f.size = size;
            f.stored = ((compression >> 7) & 0x7) == 0;
            headers.push_back(f);
        }
        if (dataSize > fileSize - std::min(next, fileSize)) break;
        at = next + dataSize;
    }
    return headers;
}

}  // namespace

std::vector<RarFileHeader> readRarFileHeaders(int fd) {
    struct stat st {};
    unsigned char signature[8];
    if (::fstat(fd, &st) != 0 || !readAt(fd, 0, signature, sizeof signature)) return {};
    const auto fileSize = static_cast<uint64_t>(st.st_size);
    if (std::memcmp(signature, "Rar!\x1A\x07\x01\x00", 8) == 0) return readVersion5(fd, fileSize);
    if (std::memcmp(signature, "Rar!\x1A\x07\x00", 7) == 0) return readVersion4(fd, fileSize);
    return {};
}

}  // namespace kartevo
