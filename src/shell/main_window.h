#pragma once
// The main window: five tabs of settings pages, the buttons ▲/▼ ★ 終了 開発HPへ, the menu bar
// and the drop area. It places the pages and starts a list run for a drop; the pages keep
// their own logic. Two modes: expanded (tabs visible) and compact (drop hint and buttons).
#include <QMainWindow>
#include <string>
#include <vector>

#include "settings/settings_block.h"
#include "shell/main_menu.h"
#include "writer/make_list.h"

class QLabel;
class QMimeData;
class QPushButton;
class QTabWidget;

namespace kartevo {

class BasicPage;
class ListWorker;
class MainWindowPages;
class ShellInteraction;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    struct Parts {
        SettingsBlock& record;
        AppState& state;
        ShellInteraction& ui;
        ListWorker& worker;
        std::string programFolder;  // where the help document lies
        QString profileName;
    };
    explicit MainWindow(Parts parts, QWidget* parent = nullptr);

    // Applies the saved place (unless `defaultPlace`) and mode, topmost and translucency.
    void restorePlace(bool defaultPlace);
    void selectTab(int index);
    void toggleMode();
    bool expanded() const { return parts_.state.expanded != 0; }
    // Starts a list run of native paths, as a drop does. False while a run works.
    bool startDropRun(const std::vector<std::string>& paths);
    // Starts a list run of any start (the pages' whole-drive and multi-folder runs) after
    // collecting the pages. False while a run works.
    bool startRun(RunStart start, const std::vector<std::string>& paths);
    bool running() const;

    // Every page copies its controls into the record, and the multi-folder page its folders
    // into the kept folder list.
    void collectPages(std::vector<std::u16string>& keptFolders);
    // The reverse: every page shows the record, the multi-folder page the kept folders.
    void showPages(const std::vector<std::u16string>& keptFolders);
    // The title after a switch of profile: the number in use and `name`.
    void showProfileName(const QString& name);

    BasicPage* basicPage() const { return basicPage_; }
    // The pages of tabs 1 to 4.
    MainWindowPages* pages() const { return pages_; }
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* modeButton() const { return mode_; }
    QPushButton* exitButton() const { return expanded() ? exit_ : exitCompact_; }
    const MainMenu& menu() const { return menu_; }
    // The size of the window's inside (below the menu bar) in the current mode.
    QSize innerSize() const;

    static constexpr const char* kHomePage = "http://www.kartevo.example/";

  signals:
    // Wishes of the person that later parts of the program fulfil.
    void profileScreenRequested();
    void titleWindowRequested(bool staying);
    void restoreDefaultsRequested();
    void foldersDroppedOnMultiFolderTab(const QStringList& folders);
    // The multi-folder page's list was changed (added, removed, moved or cleared).
    void folderListChanged();
    // A run has ended (tests wait for it).
    void runFinished(const kartevo::ListResult& result);
    // The window is ending: the state record holds its place, mode and tab.
    void ending();

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildButtons(QWidget* inside);
    void connectMenu();
    void arrange();
    void setRunning(bool running);
    void onRunFinished(const ListResult& result);
    void openHelp();
    void openHomePage();
    void storePlace();

    Parts parts_;
    MainMenu menu_{};
    QWidget* inside_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    BasicPage* basicPage_ = nullptr;
    MainWindowPages* pages_ = nullptr;
    QPushButton* mode_ = nullptr;
    QPushButton* profile_ = nullptr;
    QPushButton* exit_ = nullptr;
    QPushButton* home_ = nullptr;
    QPushButton* exitCompact_ = nullptr;
    QPushButton* homeCompact_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* hintCompact_ = nullptr;
};

// Local files and folders of a drop, as native paths; empty when anything else is dropped.
std::vector<std::string> droppedLocalPaths(const QMimeData* data);

}  // namespace kartevo
