/*
 * Implements the main window: a fixed-size window laid out by hand in a full mode, with tabs, and
 * a compact mode, selected by the saved expanded state. The constructor builds the menu, the basic
 * page, the other pages and both sets of buttons, then applies the record and state and calls
 * arrange last. A list run starts from a drop or from startRun, collects the pages into the
 * record, and hands a request plus the record to the ListWorker; the window stays disabled until
 * onRunFinished applies the result. Closing is refused while a run works; otherwise the place and
 * tab are stored before the ending signal.
 */
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QUrl>

#include "shell/basic_page.h"
#include "shell/list_worker.h"
#include "shell/main_window_pages.h"
#include "shell/multi_folder_page.h"
#include "shell/profile_name.h"
#include "shell/shell_interaction.h"

namespace kartevo {

namespace {

const QString kDropHint = QStringLiteral("ここへファイルまたはフォルダをドロップしてください");
constexpr int kMargin = 4;

QString exitTip() {
    return QStringLiteral("Kartevoを終了します。");
}
QString homeTip() {
    return QStringLiteral("開発者の公開HPへのリンクでクリックで表示されます。");
}

}  // namespace

// All or nothing: one non-local or empty URL among the dropped items gives an empty list. For
// example two local files plus one web link give nothing, so the drag is refused.
std::vector<std::string> droppedLocalPaths(const QMimeData* data) {
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return {};
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

MainWindow::MainWindow(Parts parts, QWidget* parent)
    : QMainWindow(parent), parts_(std::move(parts)) {
    showProfileName(parts_.profileName);
    setAcceptDrops(true);
    // Connects the interaction object to this window before any page or run can use it.
    parts_.ui.setWindow(this);
    menu_ = MainMenu::build(menuBar());

    inside_ = new QWidget(this);
    setCentralWidget(inside_);
    tabs_ = new QTabWidget(inside_);
    basicPage_ = new BasicPage(parts_.record, tabs_);
    tabs_->addTab(basicPage_, QStringLiteral("基本(出力設定)"));
    // Receives the window itself as well as the tab widget, the record, the state and the program
    // folder.
    pages_ = new MainWindowPages(*this, tabs_, {parts_.record, parts_.state, parts_.programFolder});
    buildButtons(inside_);
    connectMenu();

    // Called once everything is built; pages_ is shown later through showPages.
    basicPage_->showRecord(true);
    menu_.noTitleAtStart->setChecked(parts_.record.noTitleAtStart != 0);
    menu_.confirmSaveOnChange->setChecked(parts_.state.confirmSaveOnChange != 0);
    menu_.saveTabPosition->setChecked(parts_.state.saveTabPosition != 0);
    menu_.saveDrivePosition->setChecked(parts_.state.saveDrivePosition != 0);
    // The saved tab is used only when tab saving is on and it is a valid index from 0 to 4.
    if (parts_.state.saveTabPosition && parts_.state.savedTab >= 0 && parts_.state.savedTab < 5)
        tabs_->setCurrentIndex(parts_.state.savedTab);
    // Any value other than 1 keeps the window on top, 0 included.
    setWindowFlag(Qt::WindowStaysOnTopHint, parts_.record.notTopmost != 1);
    if (parts_.record.translucentWindow == 1) setWindowOpacity(200.0 / 255.0);
    // Must come after every control exists, since it positions them all and fixes the window size.
    arrange();
    connect(&parts_.worker, &ListWorker::finished, this, &MainWindow::onRunFinished);
}

void MainWindow::showProfileName(const QString& name) {
    setWindowTitle(mainWindowTitle(parts_.state.currentProfile, name));
}

// Copies every page into the record and returns the multi-folder list through keptFolders, which
// the record does not hold.
void MainWindow::collectPages(std::vector<std::u16string>& keptFolders) {
    basicPage_->collect();
    pages_->collect();
    keptFolders = pages_->multiFolderPage()->keptFolders();
}

// The reverse of collectPages; the menu check is refreshed because the record may now hold a
// different start-up choice.
void MainWindow::showPages(const std::vector<std::u16string>& keptFolders) {
    basicPage_->showRecord(false);
    pages_->multiFolderPage()->setKeptFolders(keptFolders);
    pages_->showRecord();
    menu_.noTitleAtStart->setChecked(parts_.record.noTitleAtStart != 0);
}

void MainWindow::buildButtons(QWidget* inside) {
    auto button = [inside](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, inside);
        b->setToolTip(tip);
        b->setToolTipDuration(10000);
        return b;
    };
    mode_ = button(QStringLiteral("▲"),
                   QStringLiteral("コンパクトモード/通常モード切替\n▲：コンパクトモードへ\n"
                                  "▼：通常モードへ"));
    profile_ = button(QStringLiteral("★"), QStringLiteral("プロファイル画面を表示します。"));
    exit_ = button(QStringLiteral("終了"), exitTip());
    // As default button it is the one Enter would press, matching keyPressEvent, which closes on
    // Enter too.
    exit_->setDefault(true);
    home_ = button(QStringLiteral("開発HPへ"), homeTip());
    exitCompact_ = button(QStringLiteral("終了"), exitTip());
    homeCompact_ = button(QStringLiteral("開発HPへ"), homeTip());
    hint_ = new QLabel(kDropHint, inside);
    hint_->setAlignment(Qt::AlignCenter);
    hintCompact_ = new QLabel(kDropHint, inside);
    hintCompact_->setAlignment(Qt::AlignCenter);
    hintCompact_->setWordWrap(true);
    hintCompact_->setFrameShape(QFrame::StyledPanel);
    // The full and compact pairs share one slot each, so only visibility decides which one the
    // user sees.
    for (QPushButton* b : {exit_, exitCompact_})
        connect(b, &QPushButton::clicked, this, &MainWindow::close);
    for (QPushButton* b : {home_, homeCompact_})
        connect(b, &QPushButton::clicked, this, &MainWindow::openHomePage);
    connect(mode_, &QPushButton::clicked, this, &MainWindow::toggleMode);
    connect(profile_, &QPushButton::clicked, this, &MainWindow::profileScreenRequested);
}

void MainWindow::connectMenu() {
    connect(menu_.exit, &QAction::triggered, this, &MainWindow::close);
    // Menu checks write the record and state directly; they are persisted only by whoever saves
    // them later.
    connect(menu_.noTitleAtStart, &QAction::triggered, this,
            [this](bool on) { parts_.record.noTitleAtStart = on ? 1 : 0; });
    connect(menu_.showTitle, &QAction::triggered, this,
            [this] { emit titleWindowRequested(false); });
    connect(menu_.showTitleStaying, &QAction::triggered, this,
            [this] { emit titleWindowRequested(true); });
    connect(menu_.profileScreen, &QAction::triggered, this, &MainWindow::profileScreenRequested);
    connect(menu_.confirmSaveOnChange, &QAction::triggered, this,
            [this](bool on) { parts_.state.confirmSaveOnChange = on ? 1 : 0; });
    connect(menu_.restoreDefaults, &QAction::triggered, this,
            &MainWindow::restoreDefaultsRequested);
    connect(menu_.saveTabPosition, &QAction::triggered, this,
            [this](bool on) { parts_.state.saveTabPosition = on ? 1 : 0; });
    connect(menu_.saveDrivePosition, &QAction::triggered, this,
            [this](bool on) { parts_.state.saveDrivePosition = on ? 1 : 0; });
    for (int i = 0; i < 5; ++i)
        connect(menu_.selectTab[i], &QAction::triggered, this, [this, i] { selectTab(i); });
    // The version item just opens the information tab, index 4.
    connect(menu_.version, &QAction::triggered, this, [this] { selectTab(4); });
    connect(menu_.help, &QAction::triggered, this, &MainWindow::openHelp);
    auto* f1 = new QShortcut(QKeySequence::HelpContents, this);
    connect(f1, &QShortcut::activated, this, &MainWindow::openHelp);
}

// Places the controls of the current mode; the window ends 5 pixels right of and 7 pixels
// below its 終了 button.
void MainWindow::arrange() {
    const bool full = expanded();
    mode_->setText(full ? QStringLiteral("▲") : QStringLiteral("▼"));
    tabs_->setVisible(full);
    hint_->setVisible(full);
    exit_->setVisible(full);
    home_->setVisible(full);
    hintCompact_->setVisible(!full);
    exitCompact_->setVisible(!full);
    homeCompact_->setVisible(!full);

    // Every button row uses the 終了 button's natural height; the mode and profile buttons are
    // square, at least 28 wide.
    const int buttonHeight = exit_->sizeHint().height();
    const int small = std::max(28, mode_->sizeHint().height());
    int top;
    int width;
    if (full) {
        const QSize tabSize = tabs_->sizeHint();
        tabs_->setGeometry(kMargin, kMargin, tabSize.width(), tabSize.height());
        top = tabs_->geometry().bottom() + 6;
        width = tabSize.width();
    } else {
        // Compact mode has a fixed content width of 232. Example: the hint spans y 4 to 47, so top
        // is 53; with a 64-wide exit button it spans x 172 to 235, giving an inner width of
        // 235+1+5 = 241.
        width = 232;
        hintCompact_->setGeometry(kMargin, kMargin, width, 44);
        top = hintCompact_->geometry().bottom() + 6;
    }
    mode_->setGeometry(kMargin, top, small, buttonHeight);
    profile_->setGeometry(kMargin + small + 2, top, small, buttonHeight);
    QPushButton* exit = full ? exit_ : exitCompact_;
    QPushButton* home = full ? home_ : homeCompact_;
    const int exitWidth = std::max(64, exit->sizeHint().width());
    const int homeWidth = std::max(72, home->sizeHint().width());
    const int right = kMargin + width;
    exit->setGeometry(right - exitWidth, top, exitWidth, buttonHeight);
    // 終了 sits flush right and 開発HPへ 4 pixels to its left, both measured from the right edge of the
    // tabs or hint.
    home->setGeometry(right - exitWidth - 4 - homeWidth, top, homeWidth, buttonHeight);
    if (full) {
        const int left = profile_->geometry().right() + 4;
        // In full mode the drop hint fills the gap between the profile button and 開発HPへ, with 4
        // pixels each side.
        hint_->setGeometry(left, top, home->geometry().left() - 4 - left, buttonHeight);
    }
    const QSize inner(exit->geometry().right() + 1 + 5, exit->geometry().bottom() + 1 + 7);
    inside_->setFixedSize(inner);
    // The window height adds the menu bar, since inside_ only covers the central area.
    setFixedSize(inner.width(), inner.height() + menuBar()->sizeHint().height());
}

QSize MainWindow::innerSize() const {
    return inside_->size();
}

void MainWindow::toggleMode() {
    // Flips the stored mode and re-lays out; the new mode is saved with the state and not with the
    // record.
    parts_.state.expanded = expanded() ? 0 : 1;
    arrange();
}

void MainWindow::selectTab(int index) {
    // In compact mode the choice waits until the window is expanded.
    tabs_->setCurrentIndex(index);
}

void MainWindow::restorePlace(bool defaultPlace) {
    // Without a saved place the window keeps where the system put it; the layout is redone in
    // either case.
    if (!defaultPlace && parts_.state.windowLeft != AppState::kNoWindowPlace)
        move(parts_.state.windowLeft, parts_.state.windowTop);
    arrange();
}

void MainWindow::storePlace() {
    // The tab is saved even for a minimised window; only the geometry is skipped.
    parts_.state.savedTab = tabs_->currentIndex();
    // A minimised window is restored and keeps the place saved before.
    if (isMinimized()) {
        showNormal();
        return;
    }
    const QRect frame = frameGeometry();
    parts_.state.windowLeft = frame.left();
    parts_.state.windowTop = frame.top();
    parts_.state.windowWidth = frame.width();
    // Saves the frame, title bar included, not just the client area.
    parts_.state.windowHeight = frame.height();
}

bool MainWindow::running() const {
    return parts_.worker.running();
}

bool MainWindow::startDropRun(const std::vector<std::string>& paths) {
    return startRun(RunStart::Drop, paths);
}

bool MainWindow::startRun(RunStart start, const std::vector<std::string>& paths) {
    // Refused while a run works, and for a drop without paths; other starts may pass an empty path
    // list.
    if (running() || (start == RunStart::Drop && paths.empty())) return false;
    // Collecting first makes sure the worker's copy of the record holds what the pages show now.
    basicPage_->collect();
    pages_->collect();
    ListRequest request;
    request.start = start;
    request.paths = paths;
    request.page = basicPage_->options();
    request.destination = parts_.record.saveToClipboard ? ListDestination::clipboard()
                                                        : ListDestination::saveDialog();
    // Begun before the worker so the progress side is ready when the thread reports.
    parts_.ui.beginRun(parts_.record.computeMd5 != 0);
    setRunning(true);
    // If the worker refuses, the interaction and window state are rolled back so the window is
    // usable again.
    if (!parts_.worker.start(std::move(request), parts_.record)) {
        parts_.ui.endRun();
        setRunning(false);
        return false;
    }
    return true;
}

void MainWindow::onRunFinished(const ListResult& result) {
    parts_.ui.endRun();
    setRunning(false);
    // The result is applied to the record first, so the basic page then shows the values the run
    // changed.
    result.applyTo(parts_.record);
    basicPage_->showRecord(false);
    emit runFinished(result);
}

// While a run works the pages, buttons and menus take no input; the window still repaints
// and its progress window takes the stop click.
void MainWindow::setRunning(bool running) {
    inside_->setEnabled(!running);
    menuBar()->setEnabled(!running);
    if (running)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Whether a drag is wanted is decided here; dragMoveEvent only checks whether a run has
    // started since.
    if (!running() && !droppedLocalPaths(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
    if (running())
        event->ignore();
    else
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const std::vector<std::string> paths = droppedLocalPaths(event->mimeData());
    if (running() || paths.empty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Index 3 is the マルチフォルダ tab; in compact mode that tab is hidden, so a drop always starts a
    // run.
    if (expanded() && tabs_->currentIndex() == 3) {
        QStringList folders;
        for (const auto& p : paths) folders << QFile::decodeName(p.c_str());
        emit foldersDroppedOnMultiFolderTab(folders);
        return;
    }
    startDropRun(paths);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            // close goes through closeEvent, so these keys do nothing while a run works.
            close();
            return;
        default:
            QMainWindow::keyPressEvent(event);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A working run ends first; its progress window has the stop button.
    if (running()) {
        event->ignore();
        return;
    }
    // Stored before ending is emitted, so a listener that saves the state sees the current place
    // and tab.
    storePlace();
    emit ending();
    event->accept();
}

void MainWindow::openHelp() {
    // The help file is expected next to the program and is opened by the system's handler for HTML
    // files.
    const QString help = QFile::decodeName((parts_.programFolder + "/kartevo.html").c_str());
    QDesktopServices::openUrl(QUrl::fromLocalFile(help));
}

void MainWindow::openHomePage() {
    // kHomePage must be a Latin-1 string, since it is converted with fromLatin1.
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage)));
}

}  // namespace kartevo
