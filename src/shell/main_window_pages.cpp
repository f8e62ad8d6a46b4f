/*
 * Builds tabs 1 to 4 of the main window and ties them to it. The constructor appends the advanced,
 * extended, multi-folder and information tabs in that order. It routes the pages' run requests to
 * MainWindow::startRun and the window's tab-3 drops to the multi-folder page, and it listens to
 * the window's runFinished. The flag multiFolderRunWorking_ links a multi-folder start to its end,
 * so that only a written list from that run clears the kept folders. collect and showRecord move
 * the settings between the pages and the record in one call.
 */
#include "shell/main_window_pages.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/advanced_page.h"
#include "shell/html_tags_page.h"
#include "shell/information_page.h"
#include "shell/main_window.h"
#include "shell/mounted_file_systems.h"
#include "shell/multi_folder_page.h"
#include "shell/whole_drive_page.h"

namespace kartevo {

namespace {

// The group above the folder list on the multi-folder tab, asking for folders to be dropped.
QWidget* dropPrompt(QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("マルチフォルダリング処理"), parent);
    auto* v = new QVBoxLayout(group);
    v->addWidget(
        new QLabel(QStringLiteral("処理したい複数のフォルダをドロップしてください"), group));
    return group;
}

// Lays out `upper` over `lower` inside `parent` with no margins or spacing. `lower` gets the
// stretch, so it takes all the height `upper` leaves. Returns `parent` so the call can go straight
// into addTab.
QWidget* stacked(QWidget* parent, QWidget* upper, QWidget* lower) {
    upper->setParent(parent);
    lower->setParent(parent);
    auto* v = new QVBoxLayout(parent);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(upper);
    v->addWidget(lower, 1);
    return parent;
}

}  // namespace

MainWindowPages::MainWindowPages(MainWindow& window, QTabWidget* tabs, Parts parts)
    : QObject(&window), window_(window), parts_(std::move(parts)) {
    advanced_ = new AdvancedPage(parts_.record, tabs);
    tabs->addTab(advanced_, QStringLiteral("高度(追加設定)"));

    auto* extended = new QWidget(tabs);
    wholeDrive_ = new WholeDrivePage(parts_.state, mountedRealFileSystems(), extended);
    html_ = new HtmlTagsPage(parts_.record, extended);
    tabs->addTab(stacked(extended, wholeDrive_, html_), QStringLiteral("拡張機能"));

    auto* multi = new QWidget(tabs);
    multiFolder_ = new MultiFolderPage(multi);
    tabs->addTab(stacked(multi, dropPrompt(multi), multiFolder_), QStringLiteral("マルチフォルダ"));

    information_ = new InformationPage(parts_.record, parts_.programFolder, tabs);
    tabs->addTab(information_, QStringLiteral("情報表示"));

    // With the saved-drive option on, the whole-drive page picks the drive kept in the state at
    // start.
    if (parts_.state.saveDrivePosition) wholeDrive_->selectSavedDrive();

    connect(wholeDrive_, &WholeDrivePage::runRequested, this, &MainWindowPages::startWholeDriveRun);
    connect(multiFolder_, &MultiFolderPage::runRequested, this,
            &MainWindowPages::startMultiFolderRun);
    connect(&window_, &MainWindow::foldersDroppedOnMultiFolderTab, multiFolder_,
            &MultiFolderPage::addDroppedFolders);
    connect(multiFolder_, &MultiFolderPage::folderListEdited, &window_,
            &MainWindow::folderListChanged);
    connect(&window_, &MainWindow::runFinished, this, [this](const ListResult& result) {
        // The kept folders are done with once their list is written; after a cancel, a
        // declined save or a failure they stay for another try.
        if (multiFolderRunWorking_ && result.outcome == ListOutcome::Written)
            multiFolder_->clearAfterRun();
        multiFolderRunWorking_ = false;
    });
    connect(information_, &InformationPage::titleWindowRequested, &window_,
            &MainWindow::titleWindowRequested);
    // The start-up box and the menu's check mark show one field, inversely.
    QAction* noTitle = window_.menu().noTitleAtStart;
    connect(information_, &InformationPage::titleAtStartChanged, noTitle,
            [noTitle](bool shown) { noTitle->setChecked(!shown); });
    connect(noTitle, &QAction::triggered, information_,
            [this](bool noTitleAtStart) { information_->titleBox()->setChecked(!noTitleAtStart); });
}

// The whole-drive and information pages take no part here; only these three copy controls back.
void MainWindowPages::collect() {
    advanced_->collect();
    html_->collect();
    multiFolder_->collect();
}

void MainWindowPages::showRecord() {
    advanced_->showRecord();
    html_->showRecord();
    multiFolder_->showKeptFolders();
    information_->showRecord();
}

// The mount point is turned into the local file name encoding, the form the run takes as native
// paths.
void MainWindowPages::startWholeDriveRun(const QString& mountPoint) {
    std::vector<std::string> paths;
    // With no file system to list, the run finds nothing and says so.
    if (!mountPoint.isEmpty()) paths.push_back(QFile::encodeName(mountPoint).toStdString());
    window_.startRun(RunStart::WholeDrive, paths);
}

void MainWindowPages::startMultiFolderRun() {
    std::vector<std::string> paths;
    for (const auto& folder : multiFolder_->keptFolders())
        paths.push_back(QFile::encodeName(QString::fromStdU16String(folder)).toStdString());
    // startRun gives false while another run works; the flag then stays false, so that run's end
    // does not clear these folders.
    multiFolderRunWorking_ = window_.startRun(RunStart::MultiFolder, paths);
}

}  // namespace kartevo
