#include "collect/text_pool.h"

#include <algorithm>

namespace kartevo {

namespace {

// The length before each text: a 32-bit count in two units.
constexpr size_t kLengthUnits = 2;

}  // namespace

PoolText TextPool::add(std::u16string_view text) {
    if (text.empty()) return {};
    const size_t needed = text.size() + kLengthUnits;
    if (chunks_.empty() || capacity_ - used_ < needed) {
        const size_t size = std::max(chunkUnits_, needed);
        chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        if (chunks_.size() == 1) firstChunkUnits_ = size;
        capacity_ = size;
        used_ = 0;
    }
    char16_t* at = chunks_.back().get() + used_;
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::memcpy(at, &length, sizeof length);
    std::copy(text.begin(), text.end(), at + kLengthUnits);
    used_ += needed;
    return PoolText(at + kLengthUnits);
}

void TextPool::clear() {
    if (chunks_.empty()) return;
    chunks_.resize(1);
    capacity_ = firstChunkUnits_;
    used_ = 0;
}

}  // namespace kartevo
