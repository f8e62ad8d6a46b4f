#pragma once
// The person reached through the program's windows. A list run calls it from its worker
// thread: boxes, the save dialog, the clipboard and opening a file are carried over to the
// window thread and the run waits for the answer; progress and the stop request are plain
// shared values that the progress window reads on its own timer. Called on the window thread
// itself (a command-line run), it works directly and lets the windows repaint as it reports
// progress.
#include <QObject>
#include <QPointer>
#include <atomic>
#include <mutex>

#include "collect/interaction.h"
#include "shell/progress_window.h"

namespace kartevo {

class ClipboardKeeper;

class ShellInteraction : public QObject, public Interaction {
    Q_OBJECT
  public:
    explicit ShellInteraction(ClipboardKeeper& clipboard, QObject* parent = nullptr);

    // The window that owns the boxes and the progress window (none: they stand alone).
    void setWindow(QWidget* window) { window_ = window; }

    // A run begins: progress and the stop request are cleared and the progress window shown.
    void beginRun(bool computeMd5);
    // The run has ended (its passes and its writing).
    void endRun();
    ProgressWindow* progressWindow() const { return progress_; }

    // Interaction
    void showMessage(std::u16string_view text, std::u16string_view caption,
                     MessageIcon icon) override;
    bool askYesNo(std::u16string_view text, std::u16string_view caption) override;
    void showProgress(const ProgressView& progress) override;
    void endProgress() override;
    bool cancelRequested() override { return cancel_.load(std::memory_order_relaxed); }
    bool hasWindows() const override { return true; }
    std::optional<std::string> askSavePath(const SaveDialogRequest& request) override;
    bool putOnClipboard(std::u16string_view text) override;
    void openWithDefaultProgram(const std::string& path) override;

    ProgressView latestProgress() const;
    bool passesEnded() const { return passesEnded_.load(); }
    void requestCancel() { cancel_.store(true); }

  private:
    template <typename F>
    auto onWindowThread(F work);
    void closeProgressWindow();

    ClipboardKeeper& clipboard_;
    QPointer<QWidget> window_;
    QPointer<ProgressWindow> progress_;
    mutable std::mutex progressGuard_;
    ProgressView latest_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> passesEnded_{false};
    bool computeMd5_ = false;
};

}  // namespace kartevo
