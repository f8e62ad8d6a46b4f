#pragma once
// How the move buttons of the multi-folder page reorder its rows. Each row is a text and a
// selection mark; the selected rows keep their order among themselves in every move.
#include <string>
#include <vector>

namespace kartevo {

struct FolderRows {
    std::vector<std::u16string> texts;
    std::vector<bool> selected;  // one per text
};

// One pass over the pairs (i, i+1) from the top: a selected row below an unselected one
// changes place with it and takes the selection along. True when anything moved.
bool moveSelectedUp(FolderRows& rows);
// The same pass from the bottom, moving selected rows down.
bool moveSelectedDown(FolderRows& rows);
// Up (down) passes until one moves nothing.
bool moveSelectedToTop(FolderRows& rows);
bool moveSelectedToBottom(FolderRows& rows);

}  // namespace kartevo
