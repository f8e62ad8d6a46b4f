#pragma once
// `UpdateWindow`: the updater window. It shows the version lines, the progress of the current
// download and its status line, keeps the download client's trace in hidden controls, and
// drives the session with a 10 ms timer.
#include <QDialog>
#include <atomic>
#include <memory>

#include "platform/instance_lock.h"
#include "update/file_ops.h"
#include "update/http_trace.h"
#include "update/prompter.h"
#include "update/update_config.h"
#include "update/update_session.h"
#include "update/update_ui.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace kartevo::update {

class UpdateWindow : public QDialog, public UpdateUi, public HttpTrace {
    Q_OBJECT
  public:
    struct Services {
        FileOps& files;
        InstanceLock& lock;
        Prompter& prompter;
    };
    // With `listMode` the update check starts as soon as the window is shown.
    UpdateWindow(std::string programFolder, UpdateConfig config, Services services, bool listMode,
                 QWidget* parent = nullptr);
    ~UpdateWindow() override;

    // The check button: starts the update check on the worker thread.
    void startCheck();
    UpdateSession& session() { return *session_; }
    // -1 when the name "kartevo" could not be made (the updater ends at once), else 0.
    int exitStatus() const { return exitStatus_; }

    // UpdateUi, called from the worker thread.
    void showVersionLines(const std::string& text) override;
    void showStatus(const std::string& text) override;
    void showMessage(const std::string& text, const std::string& caption,
                     MessageIcon icon) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    // HttpTrace, called from the download client's thread.
    void addLog(const std::string& line) override;
    void showHeader(const std::string& text) override;
    void showBody(const std::string& text) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    void onTimer();
    void setButtonsEnabled(bool enabled);
    void showAbout();
    template <typename F>
    void runOnWindowThread(F&& work, bool wait);

    Services services_;
    bool listMode_;
    bool listCheckStarted_ = false;
    bool checking_ = false;
    int exitStatus_ = 0;
    std::atomic<bool> closing_{false};
    std::unique_ptr<UpdateSession> session_;

    QPushButton* checkButton_;
    QPushButton* closeButton_;
    QLabel* versionLines_;
    QProgressBar* progress_;
    QLabel* percent_;
    QLabel* status_;
    QPlainTextEdit* headerView_;
    QPlainTextEdit* bodyView_;
    QListWidget* logList_;
    QLineEdit* busyView_;
    QTimer* timer_;
};

}  // namespace kartevo::update
