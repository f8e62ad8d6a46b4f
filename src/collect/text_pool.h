#pragma once
// Append-only storage for the texts of a run's entries. Texts never move once added, so
// entries hold plain views into the pool, and a million entries cost no million allocations.
#include <memory>
#include <string_view>
#include <vector>

namespace kartevo {

class TextPool {
  public:
    explicit TextPool(size_t chunkUnits = 1 << 20) : chunkUnits_(chunkUnits) {}
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    std::u16string_view add(std::u16string_view text);
    // Forgets every text but keeps the first chunk for reuse.
    void clear();

  private:
    size_t chunkUnits_;
    std::vector<std::unique_ptr<char16_t[]>> chunks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
    size_t firstChunkUnits_ = 0;
};

}  // namespace kartevo
