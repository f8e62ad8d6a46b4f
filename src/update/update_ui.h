#pragma once
// How the update check reaches the person: the window or the terminal. Called from the
// worker thread; implementations hand the calls to their own thread as needed. Message and
// question calls return only when the person has answered.
#include <string>

namespace kartevo::update {

enum class MessageIcon { Information, Warning, Error };

class UpdateUi {
  public:
    virtual ~UpdateUi() = default;
    // The version lines (slots 1 to 4, each ended by CR LF).
    virtual void showVersionLines(const std::string& text) = 0;
    // The status line under the progress bar; empty clears it.
    virtual void showStatus(const std::string& text) = 0;
    virtual void showMessage(const std::string& text, const std::string& caption,
                             MessageIcon icon) = 0;
    // Yes/No question with the question icon; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
};

}  // namespace kartevo::update
