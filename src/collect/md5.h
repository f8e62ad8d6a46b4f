#pragma once
// MD5 as published in RFC 1321.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kartevo {

class MD5 {
  public:
    MD5();

    // Takes more input; a finalized digest takes none (and says so on standard error).
    void update(const unsigned char* input, size_t length);
    void update(const char* input, size_t length) {
        update(reinterpret_cast<const unsigned char*>(input), length);
    }
    // Pads and closes the digest.
    void finalize();
    // 32 lower-case hexadecimal digits and a NUL into a buffer of 33 bytes; an empty text
    // before finalize().
    void hex_digest(char* buffer) const;
    std::string hexDigest() const;

  private:
    void transform(const unsigned char block[64]);

    uint32_t state_[4];
    uint64_t bitCount_;
    unsigned char buffer_[64];
    unsigned char digest_[16];
    bool finalized_;
};

}  // namespace kartevo
