#pragma once
// The switches and paths of kartevo's command line. Each argument is one token (the shell
// has split and unquoted them): "-X..." and "/X", "/X:..." are switches, everything from the
// first path on is a path.
#include <optional>
#include <string>
#include <vector>

namespace kartevo {

struct CommandLine {
    static constexpr size_t kMaxPaths = 10000;

    bool usage = false;
    std::optional<std::string> outputFolder;    // -O
    std::optional<std::string> outputFileName;  // -F
    std::optional<std::string> backColor;       // -C
    bool pickProfile = false;                   // -P alone
    std::optional<int> profile;                 // -P with a number
    bool showSaveDialog = false;                // -S
    std::vector<std::string> paths;             // at most kMaxPaths, as typed
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

// The usage text, UTF-8.
const char* usageText();

}  // namespace kartevo
