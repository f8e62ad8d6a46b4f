#pragma once
// The settings of the profile in use while the main window runs: the kept folder list, the
// start-up snapshot and the folder-list-changed flag; the profile screen opened from the
// window, restore defaults, and the exit routine that saves (or asks, or creates a new
// profile) when the window ends.
#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "settings/settings_block.h"
#include "settings/settings_files.h"

namespace kartevo {

class MainWindow;

class ProfileSession : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        const SettingsFiles& files;
        SettingsBlock& record;
        AppState& state;
        const Clock& clock;
    };
    // Loads the kept folder list of the profile in use and takes the snapshot of the record
    // as the window shows it; connects to the window's requests.
    ProfileSession(Parts parts, MainWindow& window);
    ~ProfileSession() override;

    std::vector<std::u16string>& keptFolders() { return keptFolders_; }
    bool folderListChanged() const { return folderListChanged_; }
    void markFolderListChanged() { folderListChanged_ = true; }
    bool exitDone() const { return exitDone_; }

    // Collects the pages, opens the profile screen, shows the pages again; after a switch the
    // window's title names the new profile.
    void openProfileScreen();
    // The reset values on the record (nothing is written), shown on the pages.
    void restoreDefaults();
    // The exit routine: runs once; every later call does nothing.
    void exitSave();

    // The exit question's text.
    static QString exitQuestion();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void saveToProfileInUse();

    Parts parts_;
    MainWindow& window_;
    std::vector<std::u16string> keptFolders_;
    std::unique_ptr<SettingsBlock> snapshot_;
    bool folderListChanged_ = false;
    bool exitDone_ = false;
};

}  // namespace kartevo
