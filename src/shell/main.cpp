// kartevo: the desktop window without arguments, one list from the command line with them.
#include "shell/desktop_start.h"

int main(int argc, char** argv) {
    return kartevo::runKartevo(argc, argv);
}
