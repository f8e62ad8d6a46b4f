#pragma once
// The updater without a display: the same check and chain, talking on the terminal.
#include <cstdio>
#include <mutex>
#include <string>

#include "update/update_check.h"
#include "update/update_ui.h"
#include "update/updater_app.h"

namespace kartevo::update {

// Version lines, status lines and messages go to `out`; questions are asked on `in` when it
// is a terminal ("y" or "yes" in any case is Yes) and answered No otherwise.
class TerminalUi : public UpdateUi {
  public:
    TerminalUi(std::FILE* out, std::FILE* in, bool inIsTerminal);
    void showVersionLines(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void showMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;

    static bool isYes(const std::string& answer);

  private:
    void print(const std::string& text);

    std::mutex mutex_;
    std::FILE* out_;
    std::FILE* in_;
    bool inIsTerminal_;
};

// Exit status of a check run: 0 when it went through or the person declined, 1 when a file or
// the definition could not be fetched or the main program was running, 255 when the name
// "kartevo" could not be made.
int exitStatusFor(UpdateCheck::Outcome outcome);

// Runs the updater in the terminal for the given start mode; returns the exit status.
int runInTerminal(UpdaterApp::StartMode mode, const std::string& folder);

}  // namespace kartevo::update
