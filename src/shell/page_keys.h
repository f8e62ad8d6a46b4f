#pragma once
#include <Qt>

namespace kartevo {

// Enter and Esc, which end the program when they reach the main window. A page that has no
// use for them stops them, as a page's own default and cancel buttons did.
inline bool isPageKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

}  // namespace kartevo
