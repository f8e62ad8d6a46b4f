/*
 * Keeps texts in large chunks of char16_t, each text preceded by its 32-bit length in two units,
 * which PoolText reads back. addSlot reserves room with length 0 for fillSlot to complete later.
 * clear keeps only the first chunk.
 */
#include "collect/text_pool.h"

#include <algorithm>

namespace kartevo {

namespace {

// The length before each text: a 32-bit count in two units.
constexpr size_t kLengthUnits = 2;

}  // namespace

PoolText TextPool::add(std::u16string_view text) {
    // An empty text takes no room and gives the null handle.
    if (text.empty()) return {};
    const PoolText slot = addSlot(text.size());
    fillSlot(slot, text);
    return slot;
}

PoolText TextPool::addSlot(size_t room) {
    const size_t needed = room + kLengthUnits;
    // A text that does not fit the current chunk's remaining room starts a new chunk at least as
    // large as it, e.g. 300000 units with 262144-unit chunks gets 300002 units. The old chunk's
    // remaining room stays unused.
    if (chunks_.empty() || capacity_ - used_ < needed) {
        const size_t size = std::max(chunkUnits_, needed);
        chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(size));
        if (chunks_.size() == 1) firstChunkUnits_ = size;
        capacity_ = size;
        used_ = 0;
    }
    char16_t* at = chunks_.back().get() + used_;
    const uint32_t length = 0;
    std::memcpy(at, &length, sizeof length);
    used_ += needed;
    return PoolText(at + kLengthUnits);
}

void TextPool::fillSlot(PoolText slot, std::u16string_view text) {
    // The pool's own storage: the handle only hands it out read-only.
    char16_t* at = const_cast<char16_t*>(slot.data_);
    std::copy(text.begin(), text.end(), at);
    const uint32_t length = static_cast<uint32_t>(text.size());
    std::memcpy(at - kLengthUnits, &length, sizeof length);
}

void TextPool::clear() {
    if (chunks_.empty()) return;
    chunks_.resize(1);
    capacity_ = firstChunkUnits_;
    used_ = 0;
}

}  // namespace kartevo
