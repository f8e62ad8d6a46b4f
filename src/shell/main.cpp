// kartevo: the desktop window without arguments, one list from the command line with them.
#include <csignal>

#include "shell/desktop_start.h"

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) makes a write fail with EFBIG instead of killing the
    // program, so that the person is told and the previous list stays.
    std::signal(SIGXFSZ, SIG_IGN);
    return kartevo::runKartevo(argc, argv);
}
