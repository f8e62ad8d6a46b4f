#pragma once

namespace kartevo {

// Process-wide settings made once at the start of kartevo, window or command line, before
// any thread starts: archive names are read in UTF-8 (the character type locale), a file-size
// limit (ulimit -f) makes a write fail with EFBIG instead of killing the program, so that the
// person is told and the previous list stays, and the local time zone is read once.
void setUpProcess();

}  // namespace kartevo
