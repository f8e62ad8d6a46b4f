/*
 * Lets a list run talk to the person through the program's windows, whichever thread it runs on.
 * onWindowThread carries boxes, the save dialog, the clipboard and opening a file over to the
 * window thread and blocks the caller until they finish. Progress goes the other way: showProgress
 * only stores the latest view under progressGuard_, and the progress window pulls it on its own
 * timer through the callbacks beginRun gives it. On the window thread itself, the first report
 * opens the progress window, and each report lets events run so the stop button works.
 */
#include "shell/shell_interaction.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QThread>
#include <QUrl>

#include "shell/clipboard_keeper.h"
#include "shell/list_save_dialog.h"
#include "shell/message_boxes.h"
#include "shell/progress_window.h"

namespace kartevo {

namespace {

// Builds a QString from the UTF-16 code units as they are; char16_t and QChar have the same size,
// so the cast only relabels the pointer.
QString qs(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

}  // namespace

ShellInteraction::ShellInteraction(ClipboardKeeper& clipboard, QObject* parent)
    : QObject(parent), clipboard_(clipboard) {}

// Runs `work` on the window thread and returns its result; from another thread the caller
// waits until it has run.
template <typename F>
auto ShellInteraction::onWindowThread(F work) {
    using Result = decltype(work());
    // Already on the window thread: calling through a blocking queued connection here would wait
    // on itself, so the work runs at once.
    if (QThread::currentThread() == thread()) return work();
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(this, work, Qt::BlockingQueuedConnection);
    } else {
        // The result must be default-constructible. It and `work` are captured by reference, which
        // holds because the blocking connection returns only after the lambda has run.
        Result result{};
        QMetaObject::invokeMethod(
            this, [&result, &work] { result = work(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}

// Meant for the window thread, since it creates and shows a widget.
void ShellInteraction::beginRun(bool computeMd5) {
    {
        std::lock_guard lock(progressGuard_);
        latest_ = ProgressView{};
    }
    // Cleared for each run, so a stop clicked during an earlier run does not end this one.
    cancel_.store(false);
    passesEnded_.store(false);
    computeMd5_ = computeMd5;
    // Any window left from an earlier run is closed before its replacement is made.
    closeProgressWindow();
    ProgressWindow::Source source;
    source.progress = [this] { return latestProgress(); };
    source.passesEnded = [this] { return passesEnded(); };
    source.computeMd5 = computeMd5;
    progress_ = new ProgressWindow(std::move(source), window_);
    // Closing deletes the window; progress_ is a QPointer, so it reads null once that has
    // happened.
    progress_->setAttribute(Qt::WA_DeleteOnClose);
    connect(progress_, &ProgressWindow::abortClicked, this, [this] { requestCancel(); });
    if (window_) progress_->move(window_->geometry().topLeft());
    progress_->show();
}

void ShellInteraction::endRun() {
    passesEnded_.store(true);
    closeProgressWindow();
}

void ShellInteraction::closeProgressWindow() {
    if (progress_) progress_->close();
    // Cleared at once rather than when the deferred deletion nulls the QPointer, so showProgress
    // sees no window right after a close.
    progress_ = nullptr;
}

ProgressView ShellInteraction::latestProgress() const {
    std::lock_guard lock(progressGuard_);
    return latest_;
}

void ShellInteraction::showProgress(const ProgressView& progress) {
    {
        std::lock_guard lock(progressGuard_);
        latest_ = progress;
    }
    if (QThread::currentThread() != thread()) return;
    // A run on the window thread: the progress window appears with the first report, and the
    // windows repaint and take the stop click here.
    if (!progress_ && !passesEnded_) {
        // beginRun resets latest_, so the report that triggered it is stored again below;
        // otherwise the first tick would show an empty view.
        beginRun(computeMd5_);
        std::lock_guard lock(progressGuard_);
        latest_ = progress;
    }
    // Events run for at most 20 ms per report, enough to repaint and see the stop click without
    // stalling the run.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void ShellInteraction::endProgress() {
    // Set before the close, so a later showProgress on the window thread does not open a new
    // window.
    passesEnded_.store(true);
    onWindowThread([this] { closeProgressWindow(); });
}

void ShellInteraction::showMessage(std::u16string_view text, std::u16string_view caption,
                                   MessageIcon icon) {
    // The views are turned into QStrings on the calling thread; the lambda then takes them by
    // reference, which stays valid while the caller waits.
    const QString t = qs(text), c = qs(caption);
    onWindowThread([&] { MessageBoxes::show(window_, t, c, icon); });
}

bool ShellInteraction::askYesNo(std::u16string_view text, std::u16string_view caption) {
    const QString t = qs(text), c = qs(caption);
    return onWindowThread([&] { return MessageBoxes::askYesNo(window_, t, c); });
}

std::optional<std::string> ShellInteraction::askSavePath(const SaveDialogRequest& request) {
    return onWindowThread([&] {
        // The progress window is closed before the dialog opens.
        closeProgressWindow();
        return ListSaveDialog::ask(window_, request);
    });
}

bool ShellInteraction::putOnClipboard(std::u16string_view text) {
    const QString t = qs(text);
    onWindowThread([&] { clipboard_.put(t); });
    // Reports success without any result from ClipboardKeeper::put.
    return true;
}

void ShellInteraction::openWithDefaultProgram(const std::string& path) {
    // QFile::decodeName turns the 8-bit path into a QString with the local file-name encoding.
    const QUrl url = QUrl::fromLocalFile(QFile::decodeName(path.c_str()));
    onWindowThread([&] { QDesktopServices::openUrl(url); });
}

}  // namespace kartevo
