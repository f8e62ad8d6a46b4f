#pragma once
// The menu bar of the main window, with its mnemonics and check marks. The window connects
// the actions it handles.
#include <QObject>

class QAction;
class QMenuBar;

namespace kartevo {

struct MainMenu {
    QAction* exit;
    QAction* noTitleAtStart;
    QAction* showTitle;
    QAction* showTitleStaying;
    QAction* profileScreen;
    QAction* confirmSaveOnChange;
    QAction* restoreDefaults;
    QAction* saveTabPosition;
    QAction* saveDrivePosition;
    QAction* selectTab[5];
    QAction* help;
    QAction* version;

    // Fills `bar` and returns its actions.
    static MainMenu build(QMenuBar* bar);
};

}  // namespace kartevo
