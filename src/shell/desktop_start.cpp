#include "shell/desktop_start.h"

#include <unistd.h>

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/run_command_line.h"
#include "cli/terminal_interaction.h"
#include "collect/archive_contents.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/utf.h"
#include "settings/startup_load.h"
#include "shell/clipboard_keeper.h"
#include "shell/list_worker.h"
#include "shell/main_window.h"
#include "shell/message_boxes.h"
#include "shell/profile_name.h"
#include "shell/shell_interaction.h"

namespace kartevo {

bool displayExists() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

namespace {

struct Services {
    FileSystemPosix fs;
    VolumesLinux volumes;
    SystemClock clock;
    std::string programFolder = kartevo::programFolder();
    std::string settingsFolder = kartevo::settingsFolder(programFolder);
};

int runCommandLine(const std::vector<std::string>& args, Services& s, Interaction& ui) {
    CommandLineEnvironment env{s.fs,
                               s.volumes,
                               ui,
                               s.clock,
                               currentFolder(),
                               s.programFolder,
                               s.settingsFolder,
                               LockFlock::defaultPath()};
    return RunCommandLine(args, env);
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
    QObject::connect(&window, &MainWindow::ending, &window,
                     [&files, &state] { files.saveAppState(state); });
    window.restorePlace(defaultPlace);
    window.show();
    const int status = QApplication::exec();
    clipboard.keepAfterExit();
    return status;
}

}  // namespace

int runKartevo(int argc, char** argv) {
    // Names in archives are read in UTF-8; nothing else depends on the character type locale.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::vector<std::string> args(argv + 1, argv + argc);
    Services services;
    if (!displayExists()) {
        if (args.empty()) {
            std::fputs(
                "kartevo: 画面がありません (DISPLAY も WAYLAND_DISPLAY もありません)。"
                "一覧にするフォルダを指定してください (kartevo -? で使い方を表示)。\n",
                stderr);
            return 1;
        }
        TerminalInteraction terminal;
        return runCommandLine(args, services, terminal);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kartevo"));
    ClipboardKeeper clipboard(services.programFolder + "/kartevo-clipboard");
    ShellInteraction ui(clipboard);
    if (args.empty()) return runWindow(services, clipboard, ui);
    const int status = runCommandLine(args, services, ui);
    clipboard.keepAfterExit();
    return status;
}

}  // namespace kartevo
