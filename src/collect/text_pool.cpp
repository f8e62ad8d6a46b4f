#include "collect/text_pool.h"

#include <algorithm>

namespace kartevo {

std::u16string_view TextPool::add(std::u16string_view text) {
    if (text.empty()) return {};
    if (chunks_.empty() || capacity_ - used_ < text.size()) {
        const size_t size = std::max(chunkUnits_, text.size());
        chunks_.push_back(std::make_unique<char16_t[]>(size));
        if (chunks_.size() == 1) firstChunkUnits_ = size;
        capacity_ = size;
        used_ = 0;
    }
    char16_t* at = chunks_.back().get() + used_;
    std::copy(text.begin(), text.end(), at);
    used_ += text.size();
    return std::u16string_view(at, text.size());
}

void TextPool::clear() {
    if (chunks_.empty()) return;
    chunks_.resize(1);
    capacity_ = firstChunkUnits_;
    used_ = 0;
}

}  // namespace kartevo
