#pragma once
// Append-only storage for the texts of a run's entries. Texts never move once added, so
// entries hold plain handles into the pool, and a million entries cost no million allocations.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace kartevo {

// A text held by a TextPool: one pointer, its length stored in the two units before the
// text. Half the size of a string view, which matters in an entry kept for every file.
class PoolText {
  public:
    PoolText() = default;

    std::u16string_view view() const {
        return data_ ? std::u16string_view(data_, size()) : std::u16string_view();
    }
    operator std::u16string_view() const { return view(); }  // NOLINT: a view of the text
    size_t size() const {
        if (!data_) return 0;
        uint32_t n = 0;
        std::memcpy(&n, data_ - 2, sizeof n);
        return n;
    }
    bool empty() const { return size() == 0; }
    const char16_t* data() const { return data_; }

    friend bool operator==(PoolText a, std::u16string_view b) { return a.view() == b; }

  private:
    friend class TextPool;
    explicit PoolText(const char16_t* data) : data_(data) {}
    const char16_t* data_ = nullptr;  // null: the empty text
};

class TextPool {
  public:
    explicit TextPool(size_t chunkUnits = 1 << 18) : chunkUnits_(chunkUnits) {}
    TextPool(const TextPool&) = delete;
    TextPool& operator=(const TextPool&) = delete;

    PoolText add(std::u16string_view text);
    // Room for a text of up to `room` units that is known only later (empty until then).
    PoolText addSlot(size_t room);
    // Puts `text` (at most the slot's room) into a slot. The slot may be filled on another
    // thread; the entry holding it is read only once that thread is done.
    static void fillSlot(PoolText slot, std::u16string_view text);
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
