/*
 * Reorders the rows of the multi-folder page by swapping neighbours, so texts and selection marks
 * always move as pairs. Each single pass moves every selected block by at most one place; the
 * to-top and to-bottom moves repeat passes until one changes nothing. The selection vector must
 * have at least as many entries as there are texts.
 */
#include "shell/folder_list_moves.h"

#include <utility>

namespace kartevo {

namespace {

// Swaps the text and the selection mark of two rows; the mark goes through a plain bool because
// vector<bool> hands out proxies, not references.
void swapRows(FolderRows& rows, size_t a, size_t b) {
    std::swap(rows.texts[a], rows.texts[b]);
    const bool selectedA = rows.selected[a];
    rows.selected[a] = rows.selected[b];
    rows.selected[b] = selectedA;
}

}  // namespace

bool moveSelectedUp(FolderRows& rows) {
    bool moved = false;
    for (size_t i = 0; i + 1 < rows.texts.size(); ++i) {
        // Example: marks F,T,T: at i=0 rows 0 and 1 swap (T,F,T), at i=1 rows 1 and 2 swap
        // (T,T,F); the block rises one place in one pass.
        if (rows.selected[i + 1] && !rows.selected[i]) {
            swapRows(rows, i, i + 1);
            moved = true;
        }
    }
    return moved;
}

bool moveSelectedDown(FolderRows& rows) {
    bool moved = false;
    // Counts i down from size-1 to 1; an empty or one-row list runs no pass and moves nothing.
    for (size_t i = rows.texts.size(); i-- > 1;) {
        if (rows.selected[i - 1] && !rows.selected[i]) {
            swapRows(rows, i - 1, i);
            moved = true;
        }
    }
    return moved;
}

bool moveSelectedToTop(FolderRows& rows) {
    bool moved = false;
    while (moveSelectedUp(rows)) moved = true;
    return moved;
}

bool moveSelectedToBottom(FolderRows& rows) {
    bool moved = false;
    while (moveSelectedDown(rows)) moved = true;
    return moved;
}

}  // namespace kartevo
