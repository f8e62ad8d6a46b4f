#include "shell/desktop_start.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/process_setup.h"
#include "cli/profile_picker_terminal.h"
#include "cli/run_command_line.h"
#include "cli/terminal_interaction.h"
#include "collect/archive_contents.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/utf.h"
#include "settings/startup_load.h"
#include "shell/clipboard_keeper.h"
#include "shell/end_signals.h"
#include "shell/information_page.h"
#include "shell/list_worker.h"
#include "shell/main_window.h"
#include "shell/main_window_pages.h"
#include "shell/message_boxes.h"
#include "shell/profile_name.h"
#include "shell/profile_screen.h"
#include "shell/profile_session.h"
#include "shell/shell_interaction.h"
#include "shell/title_window.h"

namespace kartevo {

bool displayExists() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A DISPLAY that names no reachable X server (a stale one in a remote shell) would end the
// program inside Qt; such a run is treated as one without a display. The test connection stays
// open until Qt has made its own: an X server without clients may reset when the last one
// leaves, and refuse connections meanwhile.
class DisplayProbe {
  public:
    DisplayProbe() {
        if (isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM")) return;
        connection_ = xcb_connect(nullptr, nullptr);
        reachable_ = xcb_connection_has_error(connection_) == 0;
    }
    ~DisplayProbe() { close(); }
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    bool reachable() const { return reachable_; }
    void close() {
        if (connection_) xcb_disconnect(connection_);
        connection_ = nullptr;
    }

  private:
    xcb_connection_t* connection_ = nullptr;
    bool reachable_ = true;
};

}  // namespace

namespace {

struct Services {
    FileSystemPosix fs;
    VolumesLinux volumes;
    SystemClock clock;
    std::string programFolder = kartevo::programFolder();
    std::string settingsFolder = kartevo::settingsFolder(programFolder);
};

using ProfilePicker = std::function<std::optional<int>(const std::vector<ProfileRow>&)>;

int runCommandLine(const std::vector<std::string>& args, Services& s, Interaction& ui,
                   ProfilePicker pickProfile) {
    CommandLineEnvironment env{s.fs,
                               s.volumes,
                               ui,
                               s.clock,
                               currentFolder(),
                               s.programFolder,
                               s.settingsFolder,
                               LockFlock::defaultPath()};
    env.pickProfile = std::move(pickProfile);
    return RunCommandLine(args, env);
}

// The profile screen in pick mode, over the profiles' files; the chosen number, if any.
std::optional<int> pickProfileInWindow(Services& s) {
    SettingsFiles files(s.fs, s.settingsFolder);
    AppState state{};
    files.loadAppState(state);
    auto record = std::make_unique<SettingsBlock>();
    std::vector<std::u16string> folders;
    ProfileScreen screen({files, state, *record, folders, s.clock}, true);
    if (screen.exec() != ProfileScreen::kSwitched) return std::nullopt;
    return state.currentProfile;
}

int runWindow(Services& s, ClipboardKeeper& clipboard, ShellInteraction& ui) {
    LockFlock lock(LockFlock::defaultPath());
    if (!lock.tryAcquire()) {
        MessageBoxes::show(nullptr, QStringLiteral("すでにKartevoが起動してます。"),
                           QStringLiteral("システム情報"), MessageIcon::Error);
        return 255;
    }
    // Ctrl held while starting: the window goes where the desktop puts new windows.
    const bool defaultPlace = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    if (::chdir(s.programFolder.c_str()) != 0) {
        // The program folder is only a convenience as current folder; every path is absolute.
    }
    SettingsFiles files(s.fs, s.settingsFolder);
    auto record = std::make_unique<SettingsBlock>();
    AppState state{};
    startupLoad(files, s.clock.now(), utf8ToUtf16(s.settingsFolder), *record, state);
    normaliseForDisplay(*record);

    ArchiveContents archives;
    ListWorker worker(s.fs, s.volumes, ui, s.clock, &archives);
    MainWindow window(
        {*record, state, ui, worker, s.programFolder, profileName(files, state.currentProfile)});
    ProfileSession session({files, *record, state, s.clock}, window);
    EndSignals endSignals(window);
    TitleWindow title(QFile::decodeName((s.programFolder + "/title_.bmp").c_str()));
    QObject::connect(&window, &MainWindow::titleWindowRequested, &title, &TitleWindow::showTitle);
    if (record->noTitleAtStart == 0) {
        // The title fades in while the start-up waits a moment, the windows kept alive.
        title.showTitle(false);
        keepAliveFor(1500);
    }
    // The updater replaces the program's files: kartevo ends at once and saves nothing.
    QObject::connect(window.pages()->informationPage(), &InformationPage::updaterStarted, &window,
                     [&clipboard] {
                         clipboard.keepAfterExit();
                         std::_Exit(0);
                     });
    window.restorePlace(defaultPlace);
    window.show();
    // The main window stays on top as well; the fading title stays above it.
    if (title.isVisible()) title.raise();
    const int status = QApplication::exec();
    // The application may end without the window being closed; the exit routine runs once.
    session.exitSave();
    files.saveAppState(state);
    clipboard.keepAfterExit();
    return status;
}

}  // namespace

int runKartevo(int argc, char** argv) {
    setUpProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    Services services;
    DisplayProbe probe;
    if (!displayExists() || !probe.reachable()) {
        if (args.empty()) {
            std::fputs(
                "kartevo: 画面がありません (DISPLAY も WAYLAND_DISPLAY もありません)。"
                "一覧にするフォルダを指定してください (kartevo -? で使い方を表示)。\n",
                stderr);
            return 1;
        }
        TerminalInteraction terminal;
        return runCommandLine(args, services, terminal, [](const std::vector<ProfileRow>& rows) {
            return pickProfileOnTerminal(rows, stdin, ::isatty(STDIN_FILENO) == 1, stderr);
        });
    }
    QApplication app(argc, argv);
    probe.close();
    QApplication::setApplicationName(QStringLiteral("Kartevo"));
    // Ties the windows to the installed desktop entry (the Wayland app id) and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kartevo.Kartevo"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kartevo.Kartevo")));
    ClipboardKeeper clipboard(services.programFolder + "/kartevo-clipboard");
    ShellInteraction ui(clipboard);
    if (args.empty()) return runWindow(services, clipboard, ui);
    // A command-line run has no main window; closing one of its boxes ends nothing.
    QApplication::setQuitOnLastWindowClosed(false);
    const int status = runCommandLine(
        args, services, ui, [&services](const auto&) { return pickProfileInWindow(services); });
    clipboard.keepAfterExit();
    return status;
}

}  // namespace kartevo
