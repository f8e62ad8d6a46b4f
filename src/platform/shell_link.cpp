/*
 * Extracts the local target path from the bytes of a Windows shortcut. shellLinkTarget checks the
 * fixed header size and the class identifier, steps over the optional item ID list, then reads the
 * link information block and joins its base path and its common path suffix. Reader wraps the
 * bytes and returns false or nothing whenever a read would pass the end, so each step can give up
 * and return nothing. The Unicode strings are preferred when the link information header is long
 * enough to carry their offsets; otherwise the 8-bit strings are decoded through CodePage932.
 */
#include "platform/shell_link.h"

#include <cstdint>
#include <cstring>

#include "platform/code_page.h"

namespace kartevo {

namespace {

constexpr uint32_t kHeaderSize = 0x4C;
constexpr unsigned char kLinkClsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                          0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr uint32_t kHasLinkTargetIdList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x1;

// Reads little-endian integers and strings with every offset checked against the end.
class Reader {
  public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    // Bytes 0x34 0x12 give 0x1234. The bound is written as a subtraction so that a huge `at`
    // cannot overflow past the size.
    bool u16(size_t at, uint32_t& value) const {
        if (at > bytes_.size() || bytes_.size() - at < 2) return false;
        value = static_cast<unsigned char>(bytes_[at]) |
                (static_cast<unsigned char>(bytes_[at + 1]) << 8);
        return true;
    }
    bool u32(size_t at, uint32_t& value) const {
        if (at > bytes_.size() || bytes_.size() - at < 4) return false;
        value = 0;
        // Builds the value from the highest byte down, so bytes 4C 00 00 00 yield 0x4C.
        for (int i = 3; i >= 0; --i)
            value = (value << 8) | static_cast<unsigned char>(bytes_[at + static_cast<size_t>(i)]);
        return true;
    }
    // A NUL-terminated 8-bit string starting at `at`, ending before `end`.
    std::optional<std::string_view> ansi(size_t at, size_t end) const {
        if (at >= end || end > bytes_.size()) return std::nullopt;
        const size_t nul = bytes_.find('\0', at);
        if (nul == std::string_view::npos || nul >= end) return std::nullopt;
        return bytes_.substr(at, nul - at);
    }
    // Reads 16-bit units in pairs until a zero unit. A string whose terminator does not fall
    // before `end` gives nothing rather than a cut-off text.
    std::optional<std::u16string> unicode(size_t at, size_t end) const {
        if (at >= end || end > bytes_.size()) return std::nullopt;
        std::u16string text;
        for (size_t i = at; i + 1 < end; i += 2) {
            uint32_t unit = 0;
            u16(i, unit);
            if (unit == 0) return text;
            text.push_back(static_cast<char16_t>(unit));
        }
        return std::nullopt;
    }
    size_t size() const { return bytes_.size(); }
    bool clsidMatches() const {
        return bytes_.size() >= 20 && std::memcmp(bytes_.data() + 4, kLinkClsid, 16) == 0;
    }

  private:
    std::string_view bytes_;
};

}  // namespace

std::optional<std::u16string> shellLinkTarget(std::string_view bytes) {
    const Reader r(bytes);
    uint32_t headerSize = 0, flags = 0;
    if (!r.u32(0, headerSize) || headerSize != kHeaderSize || !r.clsidMatches() ||
        !r.u32(0x14, flags))
        return std::nullopt;
    // The optional blocks follow the header in order, so the offset advances past each one that is
    // present.
    size_t at = kHeaderSize;
    if (flags & kHasLinkTargetIdList) {
        uint32_t idListSize = 0;
        if (!r.u16(at, idListSize)) return std::nullopt;
        // The two-byte size counts only the list after it, hence the extra 2.
        at += 2 + idListSize;
    }
    // Without link information there is no path to return.
    if (!(flags & kHasLinkInfo)) return std::nullopt;
    uint32_t infoSize = 0, infoHeaderSize = 0, infoFlags = 0, baseOffset = 0, suffixOffset = 0;
    if (!r.u32(at, infoSize) || !r.u32(at + 4, infoHeaderSize) || !r.u32(at + 8, infoFlags) ||
        !r.u32(at + 16, baseOffset) || !r.u32(at + 24, suffixOffset))
        return std::nullopt;
    // The block must lie inside the bytes and its header inside the block, and only a link with a
    // local base path yields a result.
    if (infoSize < infoHeaderSize || infoSize > r.size() - at ||
        !(infoFlags & kVolumeIdAndLocalBasePath))
        return std::nullopt;
    const size_t end = at + infoSize;
    // Headers shorter than 0x24 carry no Unicode offsets at 28 and 32, so reading those offsets
    // would land in other data.
    if (infoHeaderSize >= 0x24) {
        uint32_t baseUnicode = 0, suffixUnicode = 0;
        if (r.u32(at + 28, baseUnicode) && r.u32(at + 32, suffixUnicode)) {
            auto base = r.unicode(at + baseUnicode, end);
            auto suffix = r.unicode(at + suffixUnicode, end);
            // A missing Unicode suffix counts as empty rather than failing the whole path.
            if (base && !base->empty()) return *base + suffix.value_or(u"");
        }
    }
    const auto base = r.ansi(at + baseOffset, end);
    if (!base || base->empty()) return std::nullopt;
    const auto suffix = r.ansi(at + suffixOffset, end);
    const CodePage932& cp = CodePage932::instance();
    return cp.decode(*base) + cp.decode(suffix.value_or(std::string_view()));
}

}  // namespace kartevo
