#pragma once
// The profile screen: the list of profiles with their last save, the one in use and their
// numbers; create, rename (by the menu or in place), delete and switch. In pick mode it serves
// a command-line run to choose a profile: nothing is marked in use, no profile can be
// created and switching asks nothing.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "settings/settings_block.h"
#include "settings/settings_files.h"

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace kartevo {

class ProfileScreen : public QDialog {
    Q_OBJECT
  public:
    // The dialog's result after a switch (closing with 閉じる gives Accepted).
    static constexpr int kSwitched = 598;

    struct Parts {
        const SettingsFiles& files;
        AppState& state;
        SettingsBlock& record;                 // as collected from the pages
        std::vector<std::u16string>& folders;  // the kept folder list
        const Clock& clock;
    };
    ProfileScreen(Parts parts, bool pickMode, QWidget* parent = nullptr);

    void createProfile();
    void renameSelected();
    void deleteSelected();
    void switchToSelected();

    QTreeWidget* list() const { return list_; }
    QPushButton* createButton() const { return create_; }
    QPushButton* closeButton() const { return close_; }
    QMenu* rowMenu() const { return rowMenu_; }
    // Selects the row of `profile`; false when it is not listed.
    bool selectProfile(int profile);
    // Opens the context menu at a point of the list's viewport; false on empty space.
    bool openRowMenuAt(const QPoint& at, bool execute = true);

  private:
    void fill();
    void fitColumns();
    void addRow(int number, const QString& name, const QString& lastSaved, bool inUse);
    void onItemChanged(QTreeWidgetItem* item, int column);
    QTreeWidgetItem* selectedRow() const;
    static int numberOf(const QTreeWidgetItem* row);

    Parts parts_;
    bool pickMode_;
    bool filling_ = false;
    QTreeWidget* list_;
    QPushButton* create_;
    QPushButton* close_;
    QMenu* rowMenu_;
};

}  // namespace kartevo
