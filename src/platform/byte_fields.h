#pragma once
// Little-endian fields of archive headers, and reading a header at its offset.
#include <unistd.h>

#include <cstddef>
#include <cstdint>

namespace kartevo {

inline uint32_t le16(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

inline uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint64_t le64(const unsigned char* p) {
    return le32(p) | (static_cast<uint64_t>(le32(p + 4)) << 32);
}

// True when all `size` bytes at `offset` were read.
inline bool readAt(int fd, uint64_t offset, void* data, size_t size) {
    return ::pread(fd, data, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

}  // namespace kartevo
