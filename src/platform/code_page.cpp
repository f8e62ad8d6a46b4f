/*
 * Builds, once per process, a table from every UTF-16 code unit to its CP932 bytes by asking iconv
 * to convert each unit on its own. It decodes CP932 byte strings back to UTF-16 through iconv in 4
 * KiB chunks.
 */
#include "platform/code_page.h"

#include <iconv.h>

#include <cerrno>

#include <stdexcept>

namespace kartevo {

CodePage932::CodePage932() : length_{}, bytes_{} {
    iconv_t cd = iconv_open("CP932", "UTF-16LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv: CP932 missing");
    for (uint32_t u = 1; u < 0x10000; ++u) {
        // Lone surrogate halves cannot convert alone, so they keep length 0.
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        char out[8];
        char* inp = in;
        char* outp = out;
        size_t inLeft = 2;
        size_t outLeft = sizeof out;
        // Resets the conversion state so that a failure on an earlier unit cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) continue;
        const size_t produced = sizeof out - outLeft;
        if (produced == 1) {
            length_[u] = 1;
            bytes_[u] = static_cast<unsigned char>(out[0]);
        } else if (produced == 2) {
            length_[u] = 2;
            bytes_[u] = static_cast<uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                              static_cast<unsigned char>(out[1]));
        }
    }
    iconv_close(cd);
    // U+0000 is marked as one byte, the byte 0, whatever iconv gave for it.
    length_[0] = 1;
}

const CodePage932& CodePage932::instance() {
    // Never freed, so the table stays valid to the end of the process. The local static builds it
    // only once, even when the first calls come from several threads.
    static const CodePage932* table = new CodePage932();
    return *table;
}

int CodePage932::width(std::u16string_view text) const {
    int w = 0;
    for (char16_t c : text) w += width(c);
    return w;
}

std::u16string CodePage932::decode(std::string_view bytes) const {
    std::u16string result;
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return result;
    result.reserve(bytes.size());
    char* inp = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outp = buffer;
        size_t outLeft = sizeof buffer;
        const size_t rc = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // Each pair of output bytes is one UTF-16LE unit, low byte first: bytes 0x42 0x30 give
        // U+3042.
        for (char* p = buffer; p + 1 < outp; p += 2)
            result.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                                   (static_cast<unsigned char>(p[1]) << 8)));
        // E2BIG only means the buffer is full; the loop empties it and converts on.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: show one replacement and go on after its lead byte.
            result.push_back(0xFFFD);
            ++inp;
            --inLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return result;
}

}  // namespace kartevo
