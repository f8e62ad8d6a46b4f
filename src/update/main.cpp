// `update`: brings the files of Kartevo's program folder up to date from the download folder.
// With a display it shows its window; without one it works on the terminal.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "update/terminal_front.h"
#include "update/updater_app.h"
#ifdef KARTEVO_UPDATE_WINDOW
#include "update/window_front.h"
#endif

namespace {

bool haveDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kartevo::update;
    // Output to a reader that went away must not end the program halfway through a
    // replacement: writes fail quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto mode = UpdaterApp::startMode(args);
    const std::string folder = kartevo::programFolder();
#ifdef KARTEVO_UPDATE_WINDOW
    if (haveDisplay()) return runWithWindow(mode, folder, argc, argv);
#else
    (void)haveDisplay;
#endif
    return runInTerminal(mode, folder);
}
