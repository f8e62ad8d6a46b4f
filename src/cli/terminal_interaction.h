#pragma once
#include <cstdio>
#include <string>

#include "collect/interaction.h"

namespace kartevo {

// The person reached through the terminal: messages on standard error, questions asked on
// the terminal when standard input is one (answered No otherwise), progress as one line on
// standard error when it is a terminal. A terminal has no clipboard: a list meant for it
// goes to standard output as UTF-8, to be piped.
class TerminalInteraction : public Interaction {
  public:
    TerminalInteraction(std::FILE* input = stdin, std::FILE* errors = stderr,
                        std::FILE* output = stdout);

    void showMessage(std::u16string_view text, std::u16string_view caption,
                     MessageIcon icon) override;
    bool askYesNo(std::u16string_view text, std::u16string_view caption) override;
    void showProgress(const ProgressView& progress) override;
    void endProgress() override;
    bool putOnClipboard(std::u16string_view text) override;

    // The Yes answers of a terminal: "y" or "yes" in any case, or "はい".
    static bool isYes(std::string answer);

  private:
    void clearProgress();

    std::FILE* input_;
    std::FILE* errors_;
    std::FILE* output_;
    bool inputIsTerminal_;
    bool errorsAreTerminal_;
    bool progressShown_ = false;
};

// The progress texts of a run, as the progress window shows them.
std::u16string progressLine(const ProgressView& progress);

}  // namespace kartevo
