/*
 * Computes an MD5 digest incrementally: update() gathers bytes in a 64-byte buffer and passes each
 * full block to transform(), which mixes it into the four chaining values. finalize() pads the
 * message, appends its bit length and stores the state as the 16 digest bytes; after that,
 * update() and finalize() only print a notice. hex_digest() and hexDigest() give the finished
 * digest as text.
 */
#include "collect/md5.h"

#include <cstdio>
#include <cstring>

namespace kartevo {

namespace {

// Valid for n from 1 to 31; the steps below use shifts from 4 to 23.
inline uint32_t rotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

}  // namespace

MD5::MD5()
    : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476},
      bitCount_(0),
      buffer_{},
      digest_{},
      finalized_(false) {}

// The 64 steps of the four rounds written out (constants of RFC 1321, table T), so that the
// compiler keeps the words and the four chaining values in registers.
#define KARTEVO_MD5_STEP(f, a, b, c, d, x, t, s) \
    (a) += f((b), (c), (d)) + (x) + (t);         \
    (a) = rotateLeft((a), (s)) + (b)

// Where a bit of x is 1 the result takes y's bit, else z's, the same as (x & y) | (~x & z) with
// one operation fewer.
#define F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// Takes x's bit where z's bit is 1 and y's bit elsewhere.
#define G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define H(x, y, z) ((x) ^ (y) ^ (z))
#define I(x, y, z) ((y) ^ ((x) | ~(z)))

void MD5::transform(const unsigned char block[64]) {
    uint32_t x[16];
    std::memcpy(x, block, 64);  // the words are little-endian, as is the host
    uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    KARTEVO_MD5_STEP(F, a, b, c, d, x[0], 0xd76aa478, 7);
    KARTEVO_MD5_STEP(F, d, a, b, c, x[1], 0xe8c7b756, 12);
    KARTEVO_MD5_STEP(F, c, d, a, b, x[2], 0x242070db, 17);
    KARTEVO_MD5_STEP(F, b, c, d, a, x[3], 0xc1bdceee, 22);
    KARTEVO_MD5_STEP(F, a, b, c, d, x[4], 0xf57c0faf, 7);
    KARTEVO_MD5_STEP(F, d, a, b, c, x[5], 0x4787c62a, 12);
    KARTEVO_MD5_STEP(F, c, d, a, b, x[6], 0xa8304613, 17);
    KARTEVO_MD5_STEP(F, b, c, d, a, x[7], 0xfd469501, 22);
    KARTEVO_MD5_STEP(F, a, b, c, d, x[8], 0x698098d8, 7);
    KARTEVO_MD5_STEP(F, d, a, b, c, x[9], 0x8b44f7af, 12);
    KARTEVO_MD5_STEP(F, c, d, a, b, x[10], 0xffff5bb1, 17);
    KARTEVO_MD5_STEP(F, b, c, d, a, x[11], 0x895cd7be, 22);
    KARTEVO_MD5_STEP(F, a, b, c, d, x[12], 0x6b901122, 7);
    KARTEVO_MD5_STEP(F, d, a, b, c, x[13], 0xfd987193, 12);
    KARTEVO_MD5_STEP(F, c, d, a, b, x[14], 0xa679438e, 17);
    KARTEVO_MD5_STEP(F, b, c, d, a, x[15], 0x49b40821, 22);
    KARTEVO_MD5_STEP(G, a, b, c, d, x[1], 0xf61e2562, 5);
    KARTEVO_MD5_STEP(G, d, a, b, c, x[6], 0xc040b340, 9);
    KARTEVO_MD5_STEP(G, c, d, a, b, x[11], 0x265e5a51, 14);
    KARTEVO_MD5_STEP(G, b, c, d, a, x[0], 0xe9b6c7aa, 20);
    KARTEVO_MD5_STEP(G, a, b, c, d, x[5], 0xd62f105d, 5);
    KARTEVO_MD5_STEP(G, d, a, b, c, x[10], 0x02441453, 9);
    KARTEVO_MD5_STEP(G, c, d, a, b, x[15], 0xd8a1e681, 14);
    KARTEVO_MD5_STEP(G, b, c, d, a, x[4], 0xe7d3fbc8, 20);
    KARTEVO_MD5_STEP(G, a, b, c, d, x[9], 0x21e1cde6, 5);
    KARTEVO_MD5_STEP(G, d, a, b, c, x[14], 0xc33707d6, 9);
    KARTEVO_MD5_STEP(G, c, d, a, b, x[3], 0xf4d50d87, 14);
    KARTEVO_MD5_STEP(G, b, c, d, a, x[8], 0x455a14ed, 20);
    KARTEVO_MD5_STEP(G, a, b, c, d, x[13], 0xa9e3e905, 5);
    KARTEVO_MD5_STEP(G, d, a, b, c, x[2], 0xfcefa3f8, 9);
    KARTEVO_MD5_STEP(G, c, d, a, b, x[7], 0x676f02d9, 14);
    KARTEVO_MD5_STEP(G, b, c, d, a, x[12], 0x8d2a4c8a, 20);
    KARTEVO_MD5_STEP(H, a, b, c, d, x[5], 0xfffa3942, 4);
    KARTEVO_MD5_STEP(H, d, a, b, c, x[8], 0x8771f681, 11);
    KARTEVO_MD5_STEP(H, c, d, a, b, x[11], 0x6d9d6122, 16);
    KARTEVO_MD5_STEP(H, b, c, d, a, x[14], 0xfde5380c, 23);
    KARTEVO_MD5_STEP(H, a, b, c, d, x[1], 0xa4beea44, 4);
    KARTEVO_MD5_STEP(H, d, a, b, c, x[4], 0x4bdecfa9, 11);
    KARTEVO_MD5_STEP(H, c, d, a, b, x[7], 0xf6bb4b60, 16);
    KARTEVO_MD5_STEP(H, b, c, d, a, x[10], 0xbebfbc70, 23);
    KARTEVO_MD5_STEP(H, a, b, c, d, x[13], 0x289b7ec6, 4);
    KARTEVO_MD5_STEP(H, d, a, b, c, x[0], 0xeaa127fa, 11);
    KARTEVO_MD5_STEP(H, c, d, a, b, x[3], 0xd4ef3085, 16);
    KARTEVO_MD5_STEP(H, b, c, d, a, x[6], 0x04881d05, 23);
    KARTEVO_MD5_STEP(H, a, b, c, d, x[9], 0xd9d4d039, 4);
    KARTEVO_MD5_STEP(H, d, a, b, c, x[12], 0xe6db99e5, 11);
    KARTEVO_MD5_STEP(H, c, d, a, b, x[15], 0x1fa27cf8, 16);
    KARTEVO_MD5_STEP(H, b, c, d, a, x[2], 0xc4ac5665, 23);
    KARTEVO_MD5_STEP(I, a, b, c, d, x[0], 0xf4292244, 6);
    KARTEVO_MD5_STEP(I, d, a, b, c, x[7], 0x432aff97, 10);
    KARTEVO_MD5_STEP(I, c, d, a, b, x[14], 0xab9423a7, 15);
    KARTEVO_MD5_STEP(I, b, c, d, a, x[5], 0xfc93a039, 21);
    KARTEVO_MD5_STEP(I, a, b, c, d, x[12], 0x655b59c3, 6);
    KARTEVO_MD5_STEP(I, d, a, b, c, x[3], 0x8f0ccc92, 10);
    KARTEVO_MD5_STEP(I, c, d, a, b, x[10], 0xffeff47d, 15);
    KARTEVO_MD5_STEP(I, b, c, d, a, x[1], 0x85845dd1, 21);
    KARTEVO_MD5_STEP(I, a, b, c, d, x[8], 0x6fa87e4f, 6);
    KARTEVO_MD5_STEP(I, d, a, b, c, x[15], 0xfe2ce6e0, 10);
    KARTEVO_MD5_STEP(I, c, d, a, b, x[6], 0xa3014314, 15);
    KARTEVO_MD5_STEP(I, b, c, d, a, x[13], 0x4e0811a1, 21);
    KARTEVO_MD5_STEP(I, a, b, c, d, x[4], 0xf7537e82, 6);
    KARTEVO_MD5_STEP(I, d, a, b, c, x[11], 0xbd3af235, 10);
    KARTEVO_MD5_STEP(I, c, d, a, b, x[2], 0x2ad7d2bb, 15);
    KARTEVO_MD5_STEP(I, b, c, d, a, x[9], 0xeb86d391, 21);
    // Adding the block's outcome to the values from before it chains each block onto all earlier
    // ones.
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
    // index is the number of bytes already waiting in the buffer: the byte count modulo 64, read
    // before the count grows.
    size_t index = static_cast<size_t>((bitCount_ >> 3) & 0x3F);
    bitCount_ += static_cast<uint64_t>(length) << 3;
    const size_t room = 64 - index;
    size_t i = 0;
    // With 60 bytes waiting and 10 new: room is 4, those fill the buffer and it is transformed,
    // the other 6 hold no whole block, and they start the buffer anew.
    if (length >= room) {
        std::memcpy(buffer_ + index, input, room);
        transform(buffer_);
        // Full blocks are transformed straight from the input without copying; i + 63 < length
        // means 64 bytes remain from i.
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
    // The length is taken before padding because the update() calls below raise bitCount_; it is
    // stored lowest byte first.
    unsigned char bits[8];
    for (int i = 0; i < 8; ++i) bits[i] = static_cast<unsigned char>(bitCount_ >> (8 * i));
    static const unsigned char kPadding[64] = {0x80};
    const size_t index = static_cast<size_t>((bitCount_ >> 3) & 0x3F);
    // Pads until 56 bytes wait before the 8 length bytes: with 10 waiting, 46 bytes make 56; with
    // 60 waiting, 60 bytes make 120 and spill into a second block.
    update(kPadding, index < 56 ? 56 - index : 120 - index);
    update(bits, 8);
    // Each state word goes out lowest byte first.
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            digest_[4 * i + k] = static_cast<unsigned char>(state_[i] >> (8 * k));
    // Set only after the last update(), which would refuse input once the digest is closed.
    finalized_ = true;
}

void MD5::hex_digest(char* buffer) const {
    if (!finalized_) {
        std::fputs("MD5::hex_digest:  Can't get digest if you haven't finalized the digest!\n",
                   stderr);
        buffer[0] = 0;
        return;
    }
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
        // High nibble first, then low: a byte of 0x3a becomes "3a".
        buffer[2 * i] = kHex[digest_[i] >> 4];
        buffer[2 * i + 1] = kHex[digest_[i] & 0xF];
    }
    buffer[32] = 0;
}

// An empty string before finalize(), since hex_digest() then writes only the terminator.
std::string MD5::hexDigest() const {
    char buffer[33];
    hex_digest(buffer);
    return buffer;
}

}  // namespace kartevo
