#pragma once
// The updater with a display: its window, or for "up1" and "up2" only their message box.
#include <string>

#include "update/updater_app.h"

namespace kartevo::update {

int runWithWindow(UpdaterApp::StartMode mode, const std::string& folder, int& argc, char** argv);

}  // namespace kartevo::update
