#pragma once
// How the core reaches the person: messages, yes/no questions and progress. The terminal
// and the desktop window each implement it; tests hand in a recording fake.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kartevo {

enum class MessageIcon { Information, Warning, Error, Question };

// The save dialog's "最終確認" panel: options that hold for the one list being written.
struct FinalCheck {
    bool appendToFile = false;
    bool openAfterSave = false;
    bool lineWidthEnabled = false;
    bool treeIndent = false;
    int32_t lineWidth = 0;
};

struct SaveDialogRequest {
    std::string folder;       // where the dialog opens
    std::u16string fileName;  // the name it proposes
    int preselectedType = 1;  // 1 all list types, 2 txt, 3 html, 4 csv
    // The panel's initial states; the dialog writes the person's choices back. None: the
    // dialog shows no panel.
    FinalCheck* finalCheck = nullptr;
};

struct ProgressView {
    uint32_t entryCount = 0;
    int32_t expectedCount = 0;  // 0 while counting
    std::u16string statusText;
    std::u16string digestProgressText;
};

class Interaction {
  public:
    virtual ~Interaction() = default;
    virtual void showMessage(std::u16string_view text, std::u16string_view caption,
                             MessageIcon icon) = 0;
    // True for Yes.
    virtual bool askYesNo(std::u16string_view text, std::u16string_view caption) = 0;
    // Called about every 50 ms during a run.
    virtual void showProgress(const ProgressView& /*progress*/) {}
    virtual void endProgress() {}
    // Polled with the progress; true once the person asked to stop the run.
    virtual bool cancelRequested() { return false; }

    // The desktop services below exist only where windows can be shown.
    virtual bool hasWindows() const { return false; }
    // The save dialog: the chosen full path, or nothing when the person cancelled.
    virtual std::optional<std::string> askSavePath(const SaveDialogRequest& /*request*/) {
        return std::nullopt;
    }
    virtual bool putOnClipboard(std::u16string_view /*text*/) { return false; }
    virtual void openWithDefaultProgram(const std::string& /*path*/) {}
};

}  // namespace kartevo
