#pragma once
// The prefixes of the tree-like layout: box-drawing glyphs in the text list (style 1),
// full-width spaces in the HTML list (style 0).
#include <cstdint>
#include <string>
#include <vector>

#include "collect/list_job.h"

namespace kartevo {

// How a prefix is drawn: full-width spaces (HTML list) or box-drawing lines (text list).
enum class TreeStyle { Spaces, Lines };

// What the last level of a text-list prefix shows.
enum class TreePiece {
    Item,          // " ├ ", or " └ " for a block's first entry when the branch ends there
    LastItem,      // the last line of a block: " ├ " only when the branch goes on below
    Through,       // " │ ": file-name headings, folder lines, totals inside the list
    ClosingTotal,  // the last block's total: " │ " on the first level, else blank
};

class TreePrefix {
  public:
    // One per list: every flag of `branchContinues` starts at 0 for each list, so the same
    // entries always give the same tree.
    explicit TreePrefix(const ListJob& job);

    // Appends the prefix for the line of entry `index`; `firstPiece` is false for the second
    // and later pieces of a wrapped text. Updates the look-ahead flag of the entry's depth.
    void append(std::u16string& out, int levels, TreePiece piece, TreeStyle style, size_t index,
                bool firstPiece);

    // True when no further line of the entry's folder block follows at its level.
    bool lastOfFolder(size_t index) const;
    // The piece of an entry's own line: LastItem for the last of its block, else Item.
    TreePiece itemPiece(size_t index) const {
        return lastOfFolder(index) ? TreePiece::LastItem : TreePiece::Item;
    }

  private:
    int flag(int64_t depth) const;

    const ListJob& job_;
    const std::vector<ListEntry>& entries_;
    // Per entry, the look-ahead answer: 1 when the next folder block that is not deeper
    // starts at the entry's own depth. Precomputed, since scanning ahead on every call would
    // make long folders quadratic.
    std::vector<uint8_t> continues_;
    std::vector<int32_t> branchContinues_;
};

}  // namespace kartevo
