#pragma once
// kartevo's start: the command line when arguments are given (with the program's boxes and
// save dialog when a display exists, on the terminal otherwise), else the main window.
namespace kartevo {

int runKartevo(int argc, char** argv);

// A display exists: DISPLAY or WAYLAND_DISPLAY is set.
bool displayExists();

}  // namespace kartevo
