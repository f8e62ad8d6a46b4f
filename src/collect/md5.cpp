#include "collect/md5.h"

#include <cstdio>
#include <cstring>

namespace kartevo {

namespace {

inline uint32_t rotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

}  // namespace

MD5::MD5()
    : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476},
      bitCount_(0),
      buffer_{},
      digest_{},
      finalized_(false) {}

// The four rounds written out step by step: the compiler keeps the 16 words and the four
// chaining values in registers, which makes large files digest at disk speed.
#define KARTEVO_MD5_STEP(f, a, b, c, d, x, t, s) \
    (a) += f((b), (c), (d)) + (x) + (t);        \
    (a) = rotateLeft((a), (s)) + (b)

#define F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
#define G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define H(x, y, z) ((x) ^ (y) ^ (z))
#define I(x, y, z) ((y) ^ ((x) | ~(z)))

void MD5::transform(const unsigned char block[64]) {
    uint32_t x[16];
    std::memcpy(x, block, 64);  // the words are little-endian, as is the host
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int i = 0; i < 16; i += 4) {
        KARTEVO_MD5_STEP(F, a, b, c, d, x[i], kSine[i], 7);
        KARTEVO_MD5_STEP(F, d, a, b, c, x[i + 1], kSine[i + 1], 12);
        KARTEVO_MD5_STEP(F, c, d, a, b, x[i + 2], kSine[i + 2], 17);
        KARTEVO_MD5_STEP(F, b, c, d, a, x[i + 3], kSine[i + 3], 22);
    }
    for (int i = 0; i < 16; i += 4) {
        KARTEVO_MD5_STEP(G, a, b, c, d, x[(5 * i + 1) % 16], kSine[16 + i], 5);
        KARTEVO_MD5_STEP(G, d, a, b, c, x[(5 * i + 6) % 16], kSine[17 + i], 9);
        KARTEVO_MD5_STEP(G, c, d, a, b, x[(5 * i + 11) % 16], kSine[18 + i], 14);
        KARTEVO_MD5_STEP(G, b, c, d, a, x[(5 * i + 16) % 16], kSine[19 + i], 20);
    }
    for (int i = 0; i < 16; i += 4) {
        KARTEVO_MD5_STEP(H, a, b, c, d, x[(3 * i + 5) % 16], kSine[32 + i], 4);
        KARTEVO_MD5_STEP(H, d, a, b, c, x[(3 * i + 8) % 16], kSine[33 + i], 11);
        KARTEVO_MD5_STEP(H, c, d, a, b, x[(3 * i + 11) % 16], kSine[34 + i], 16);
        KARTEVO_MD5_STEP(H, b, c, d, a, x[(3 * i + 14) % 16], kSine[35 + i], 23);
    }
    for (int i = 0; i < 16; i += 4) {
        KARTEVO_MD5_STEP(I, a, b, c, d, x[(7 * i) % 16], kSine[48 + i], 6);
        KARTEVO_MD5_STEP(I, d, a, b, c, x[(7 * i + 7) % 16], kSine[49 + i], 10);
        KARTEVO_MD5_STEP(I, c, d, a, b, x[(7 * i + 14) % 16], kSine[50 + i], 15);
        KARTEVO_MD5_STEP(I, b, c, d, a, x[(7 * i + 21) % 16], kSine[51 + i], 21);
    }
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

#undef F
#undef G
#undef H
#undef I
#undef KARTEVO_MD5_STEP

void MD5::update(const unsigned char* input, size_t length) {
    if (finalized_) {
        std::fputs("MD5::update:  Can't update a finalized digest!\n", stderr);
        return;
    }
    size_t index = static_cast<size_t>((bitCount_ >> 3) & 0x3F);
    bitCount_ += static_cast<uint64_t>(length) << 3;
    const size_t room = 64 - index;
    size_t i = 0;
    if (length >= room) {
        std::memcpy(buffer_ + index, input, room);
        transform(buffer_);
        for (i = room; i + 63 < length; i += 64) transform(input + i);
        index = 0;
    }
    std::memcpy(buffer_ + index, input + i, length - i);
}

void MD5::finalize() {
    if (finalized_) {
        std::fputs("MD5::finalize:  Already finalized this digest!\n", stderr);
        return;
    }
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<unsigned char>(bitCount_ >> (8 * i));
    static const unsigned char kPadding[64] = {0x80};
    const size_t index = static_cast<size_t>((bitCount_ >> 3) & 0x3F);
    update(kPadding, index < 56 ? 56 - index : 120 - index);
    update(bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k) digest_[4 * i + k] = static_cast<unsigned char>(state_[i] >> (8 * k));
    finalized_ = true;
}

void MD5::hex_digest(char* buffer) const {
    if (!finalized_) {
        std::fputs("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n", stderr);
        buffer[0] = 0;
        return;
    }
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        buffer[2 * i] = kHex[digest_[i] >> 4];
        buffer[2 * i + 1] = kHex[digest_[i] & 0xF];
    }
    buffer[32] = 0;
}

std::string MD5::hexDigest() const {
    char buffer[33];
    hex_digest(buffer);
    return buffer;
}

}  // namespace kartevo
