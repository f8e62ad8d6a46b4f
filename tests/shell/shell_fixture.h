#pragma once
// A main window over a temporary folder, with everything a drop run needs; modal boxes and
// the save dialog are answered by their test hooks.
#include <QObject>
#include <memory>
#include <string>

#include "collect/archive_contents.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "settings/settings_block.h"
#include "shell/clipboard_keeper.h"
#include "shell/list_worker.h"
#include "shell/main_window.h"
#include "shell/shell_interaction.h"
#include "support/test_support.h"

namespace kartevo::test {

struct ShellFixture {
    explicit ShellFixture(FileSystem* fileSystem = nullptr);
    ~ShellFixture();

    // Delivers a drop of these native paths to the window, as the desktop does.
    void drop(const std::vector<std::string>& paths);
    void dropUrls(const QList<QUrl>& urls);
    // Waits until the run has ended and returns its result.
    ListResult waitForRun();
    // The same tree listed by a command-line run into `path`.
    void listByCommandLine(const std::vector<std::string>& paths, const std::string& path);

    TempFolder folder;
    std::unique_ptr<SettingsBlock> record;
    AppState state{};
    FileSystemPosix posix;
    FileSystem& fs;
    VolumesLinux volumes;
    SystemClock clock;
    ArchiveContents archives;
    ClipboardKeeper clipboard{"/nonexistent/kartevo-clipboard"};
    ShellInteraction ui{clipboard};
    ListWorker worker;
    std::unique_ptr<MainWindow> window;
    std::optional<ListResult> lastResult;
};

}  // namespace kartevo::test
