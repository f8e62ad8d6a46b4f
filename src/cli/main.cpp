// kartevo: with arguments it makes one list from the command line and ends; it never needs
// a display for that.
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "cli/process_setup.h"
#include "cli/profile_picker_terminal.h"
#include "cli/run_command_line.h"
#include "cli/terminal_interaction.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
    using namespace kartevo;
    // Runs before any other work, as the process setup requires.
    setUpProcess();
    std::vector<std::string> args(argv + 1, argv + argc);
    // With no arguments there is nothing to list: the message goes to standard error and the
    // status is 1.
    if (args.empty()) {
        std::fputs(
            "kartevo: デスクトップ画面はこの版ではまだ使えません。"
            "一覧にするフォルダを指定してください (kartevo -? で使い方を表示)。\n",
            stderr);
        return 1;
    }
    FileSystemPosix fs;
    VolumesLinux volumes;
    TerminalInteraction ui;
    SystemClock clock;
    const std::string program = programFolder();
    // The environment holds references to these locals, which live until RunCommandLine has
    // returned.
    CommandLineEnvironment env{fs,
                               volumes,
                               ui,
                               clock,
                               currentFolder(),
                               program,
                               settingsFolder(program),
                               LockFlock::defaultPath()};
    env.pickProfile = [](const std::vector<ProfileRow>& rows) {
        // The terminal picker asks only when standard input is a terminal; otherwise it returns
        // nothing.
        return pickProfileOnTerminal(rows, stdin, ::isatty(STDIN_FILENO) == 1, stderr);
    };
    return RunCommandLine(args, env);
}
