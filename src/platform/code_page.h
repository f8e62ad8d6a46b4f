#pragma once
// The 8-bit code page of the lists: CP932 (Shift_JIS, Windows-31J). One table, built once from
// glibc's iconv, serves the display width of the text list, the HTML output and decoding.
#include <cstdint>
#include <string>
#include <string_view>

namespace kartevo {

class CodePage932 {
  public:
    // The process-wide table; built on first use (thread-safe).
    static const CodePage932& instance();

    // Bytes the code unit takes in CP932: 1 or 2, or 0 when CP932 cannot hold it.
    int byteLength(char16_t unit) const { return length_[unit]; }

    // Display width in columns: the CP932 byte length, 1 for a unit CP932 cannot hold.
    int width(char16_t unit) const { return length_[unit] == 2 ? 2 : 1; }
    int width(std::u16string_view text) const;

    // Writes the CP932 bytes of a unit that byteLength() says CP932 holds at `out`, and returns
    // the position after them.
    char* putBytes(char* out, char16_t unit) const {
        const uint16_t b = bytes_[unit];
        if (length_[unit] == 2) *out++ = static_cast<char>(b >> 8);
        *out++ = static_cast<char>(b & 0xFF);
        return out;
    }

    // Decodes CP932 bytes; undecodable bytes become U+FFFD.
    std::u16string decode(std::string_view bytes) const;

  private:
    CodePage932();
    uint8_t length_[0x10000];
    uint16_t bytes_[0x10000];
};

// Display width of a UTF-16 text, as the text list measures its columns.
inline int displayWidth(std::u16string_view text) {
    return CodePage932::instance().width(text);
}

}  // namespace kartevo
