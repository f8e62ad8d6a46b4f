#pragma once
// The pages of tabs 1 to 4 of the main window: advanced, whole-drive with HTML tags,
// multi-folder with its drop prompt, and information. This object places them, ties them to
// the window (runs, drops on tab 3, the title menu item) and shows or collects them together.
#include <QObject>
#include <string>

#include "settings/settings_block.h"

class QTabWidget;

namespace kartevo {

class AdvancedPage;
class HtmlTagsPage;
class InformationPage;
class MainWindow;
class MultiFolderPage;
class WholeDrivePage;

class MainWindowPages : public QObject {
    Q_OBJECT
  public:
    struct Parts {
        SettingsBlock& record;
        AppState& state;
        std::string programFolder;
    };
    // Adds tabs 1 to 4 to `tabs` (tab 0 is already there).
    MainWindowPages(MainWindow& window, QTabWidget* tabs, Parts parts);

    // The advanced, HTML tags and multi-folder pages into the record and the kept folder list.
    void collect();
    // The record and the kept folder list onto the pages.
    void showRecord();

    AdvancedPage* advancedPage() const { return advanced_; }
    HtmlTagsPage* htmlTagsPage() const { return html_; }
    WholeDrivePage* wholeDrivePage() const { return wholeDrive_; }
    MultiFolderPage* multiFolderPage() const { return multiFolder_; }
    InformationPage* informationPage() const { return information_; }

  private:
    void startWholeDriveRun(const QString& mountPoint);
    void startMultiFolderRun();

    MainWindow& window_;
    Parts parts_;
    AdvancedPage* advanced_ = nullptr;
    HtmlTagsPage* html_ = nullptr;
    WholeDrivePage* wholeDrive_ = nullptr;
    MultiFolderPage* multiFolder_ = nullptr;
    InformationPage* information_ = nullptr;
    bool multiFolderRunWorking_ = false;
};

}  // namespace kartevo
