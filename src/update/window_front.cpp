/*
 * Runs the updater under a `QApplication` with concrete file, process, sleep and message-box
 * services. A packaged copy only shows a message. "up1" and "up2" run their step of the
 * replacement chain with at most a message box. Every other mode shows `UpdateWindow` until the
 * event loop ends. Only after that does it start the replacement chain, if the session received a
 * new updater.
 */
#include "update/window_front.h"

#include <QApplication>

#include "platform/instance_lock.h"
#include "platform/process_starter.h"
#include "platform/program_folder.h"
#include "update/update_texts.h"
#include "update/update_window.h"

namespace kartevo::update {

int runWithWindow(UpdaterApp::StartMode mode, const std::string& folder, int& argc, char** argv) {
    QApplication application(argc, argv);
    FileOpsPosix files;
    ProcessStarterSpawn starter;
    ThreadSleeper sleeper;
    MessageBoxPrompter prompter;
    UpdaterApp app(folder, {files, starter, sleeper}, {});

    // This check comes before every mode, so a packaged copy does not run "up1" or "up2" either.
    if (isPackagedCopy(folder)) {
        prompter.message(nullptr, QString::fromUtf8(texts::kPackagedCopy),
                         QString::fromUtf8(texts::kQuestionCaption), MessageIcon::Information);
        return 0;
    }
    if (mode == UpdaterApp::StartMode::Up1) {
        // On success this process ends at once; the "update up2" it started continues the chain.
        if (app.runUp1()) return 0;
        prompter.message(nullptr, QString::fromUtf8(texts::kUpdaterCopyFailed),
                         QString::fromUtf8(texts::kDoneCaption), MessageIcon::Error);
        return 1;
    }
    if (mode == UpdaterApp::StartMode::Up2) {
        app.runUp2([&](const std::string& text) {
            prompter.message(nullptr, QString::fromUtf8(text.c_str()),
                             QString::fromUtf8(texts::kDoneCaption), MessageIcon::Information);
        });
        return 0;
    }

    LockFlock lock;
    bool replaced = false;
    int status = 0;
    {
        UpdateWindow window(folder, loadConfig(files, folder), {files, lock, prompter},
                            mode == UpdaterApp::StartMode::List);
        window.show();
        application.exec();
        replaced = window.session().updaterReplaced();
        status = window.exitStatus();
    }
    // A nonzero window status returns before `startReplacement`, so no chain is started.
    if (status != 0) return status;
    if (replaced) app.startReplacement();
    return 0;
}

}  // namespace kartevo::update
