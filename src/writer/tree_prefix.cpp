/*
 * Builds the left-hand prefixes of the tree-like layout. The constructor scans the entries once
 * from the end, using a Fenwick tree of prefix minima to record for each entry whether the next
 * folder block that is not deeper starts at its own depth. append copies that answer into the
 * per-depth branchContinues_ flags before drawing, so each column's glyph depends on the entries
 * already appended, and calls must follow entry order.
 */
#include "writer/tree_prefix.h"

#include <algorithm>
#include <limits>

namespace kartevo {

namespace {

// Prefix minimum over depths 0..d of the index of the nearest later folder start, kept while
// scanning the entries from the end (indices only ever decrease).
class NearestStart {
  public:
    // Position d+1 holds depth d; slot 0 is unused and every slot starts at kNone.
    explicit NearestStart(size_t depths) : tree_(depths + 1, kNone) {}
    void set(size_t depth, uint32_t index) {
        // i & (~i + 1) is the lowest set bit of i, so the loop walks the Fenwick parents; keeping
        // the minimum is enough only because each later call passes a smaller index.
        for (size_t i = depth + 1; i < tree_.size(); i += i & (~i + 1))
            tree_[i] = std::min(tree_[i], index);
    }
    uint32_t nearestUpTo(size_t depth) const {
        uint32_t best = kNone;
        // Minimum over positions 1..depth+1, that is depths 0..depth: the smallest recorded index,
        // which is the nearest later start because the scan runs backwards.
        for (size_t i = depth + 1; i > 0; i -= i & (~i + 1)) best = std::min(best, tree_[i]);
        return best;
    }
    static constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

  private:
    std::vector<uint32_t> tree_;
};

size_t depthIndex(int32_t depth) {
    // Negative depths share slot 0.
    return depth < 0 ? 0 : static_cast<size_t>(depth);
}

constexpr std::u16string_view kBranch = u" ├ ";
constexpr std::u16string_view kLine = u" │ ";
constexpr std::u16string_view kLast = u" └ ";
constexpr std::u16string_view kBlank = u" 　 ";

}  // namespace

TreePrefix::TreePrefix(const ListJob& job)
    : job_(job), entries_(job.entries), continues_(job.entries.size(), 0) {
    const std::vector<ListEntry>& entries = job.entries;
    int32_t maxDepth = 0;
    for (const auto& e : entries) maxDepth = std::max(maxDepth, e.depth);
    // maxDepth starts at 0, so even a list of only negative depths gets two flags.
    branchContinues_.assign(depthIndex(maxDepth) + 2, 0);
    NearestStart nearest(depthIndex(maxDepth) + 1);
    for (size_t i = entries.size(); i-- > 0;) {
        const size_t depth = depthIndex(entries[i].depth);
        const uint32_t next = nearest.nearestUpTo(depth);
        // Example: depths 1, 2, 2, 1 with starts at entries 0, 1 and 3. Entry 0 finds start 3 at
        // depth 1 and gets 1. Entries 1 and 2 also find start 3, whose depth 1 is not 2, and get
        // 0.
        continues_[i] = next != NearestStart::kNone && depthIndex(entries[next].depth) == depth;
        // Recorded after its own query, so an entry never counts as its own next start.
        if (entries[i].startsFolder == 1) nearest.set(depth, static_cast<uint32_t>(i));
    }
}

int TreePrefix::flag(int64_t depth) const {
    // Depths outside the flag table read as 0, so such columns draw blank.
    if (depth < 0 || depth >= static_cast<int64_t>(branchContinues_.size())) return 0;
    return branchContinues_[static_cast<size_t>(depth)];
}

bool TreePrefix::lastOfFolder(size_t i) const {
    if (i + 1 >= entries_.size()) return true;
    const ListEntry& e = entries_[i];
    const ListEntry& next = entries_[i + 1];
    // A shallower next entry closes the block and a deeper one sits inside it. At the same depth,
    // only a change of folder text ends the block.
    if (next.depth < e.depth) return true;
    if (next.depth > e.depth) return false;
    return job_.folderText(next) != job_.folderText(e);
}

void TreePrefix::append(std::u16string& out, int levels, TreePiece piece, TreeStyle style,
                        size_t index, bool firstPiece) {
    const ListEntry& entry = entries_[index];
    const size_t depth = depthIndex(entry.depth);
    // Recorded even when no prefix is drawn, so later lines at shallower levels still see this
    // entry's answer.
    if (depth < branchContinues_.size()) branchContinues_[depth] = continues_[index];
    if (levels <= 0) return;
    if (style == TreeStyle::Spaces) {
        out.append(static_cast<size_t>(levels), u'　');
        return;
    }
    // Inner column k reads the flag of depth k+2 and the final piece reads depth levels+1; with
    // levels 2 that is flag(2) for the inner column and flag(3) for the last piece.
    for (int k = 0; k < levels - 1; ++k) out.append(flag(k + 2) ? kLine : kBlank);
    const bool c = flag(static_cast<int64_t>(levels) + 1) == 1;
    switch (piece) {
        case TreePiece::Item: {
            // An entry that starts no folder always keeps the branch open; a folder start gets └
            // unless the branch goes on below.
            const bool on = c || entry.startsFolder == 0;
            out.append(firstPiece ? (on ? kBranch : kLast) : (on ? kLine : kBlank));
            break;
        }
        case TreePiece::LastItem:
            out.append(firstPiece ? (c ? kBranch : kLast) : (c ? kLine : kBlank));
            break;
        case TreePiece::Through:
            out.append(kLine);
            break;
        case TreePiece::ClosingTotal:
            out.append(levels == 1 ? kLine : kBlank);
            break;
    }
}

}  // namespace kartevo
