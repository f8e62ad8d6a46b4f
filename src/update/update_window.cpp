/*
 * The Qt dialog face of the updater. It builds the visible controls, keeps the trace views hidden,
 * and owns an UpdateSession to which it hands itself as UpdateUi and HttpTrace. A 10 ms timer
 * ticks the session and mirrors its progress. The check runs on the worker, and runOnWindowThread
 * carries the worker's UI calls to the window thread, blocking for messages and questions. When
 * the worker ends the buttons return, and a LockFailed outcome closes the dialog with exit status
 * -1.
 */
#include "update/update_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>
#include <thread>

#include "update/about_dialog.h"
#include "update/update_texts.h"

namespace kartevo::update {
namespace {

// Texts are UTF-8 std::strings; passing the size explicitly does not depend on a terminator.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Version lines and traces end lines with CR LF; removing the carriage returns leaves plain line
// breaks for Qt.
QString withoutCarriageReturns(const std::string& text) {
    QString out = fromUtf8(text);
    out.remove('\r');
    return out;
}

// The progress bar counts in hundredths of a per cent.
constexpr int kProgressSteps = 10000;
constexpr int kTipMilliseconds = 10000;

}  // namespace

UpdateWindow::UpdateWindow(std::string programFolder, UpdateConfig config, Services services,
                           bool listMode, QWidget* parent)
    : QDialog(parent), services_(services), listMode_(listMode) {
    setObjectName("updateWindow");
    setWindowTitle(QString::fromUtf8(texts::kWindowCaption));

    checkButton_ = new QPushButton(QString::fromUtf8(texts::kCheckButton), this);
    checkButton_->setObjectName("checkButton");
    checkButton_->setDefault(true);
    closeButton_ = new QPushButton(QString::fromUtf8(texts::kCloseButton), this);
    closeButton_->setObjectName("closeButton");
    versionLines_ = new QLabel(this);
    versionLines_->setObjectName("versionLines");
    versionLines_->setTextFormat(Qt::PlainText);
    // The name fields are filled with spaces to line the versions up.
    versionLines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    progress_ = new QProgressBar(this);
    progress_->setObjectName("progressBar");
    progress_->setRange(0, kProgressSteps);
    progress_->setTextVisible(false);
    percent_ = new QLabel("  0%", this);
    percent_->setObjectName("percentLabel");
    status_ = new QLabel(this);
    status_->setObjectName("statusLabel");
    status_->setTextFormat(Qt::PlainText);

    // The client's trace and the controls the flow does not use stay hidden.
    headerView_ = new QPlainTextEdit(this);
    headerView_->setObjectName("headerView");
    bodyView_ = new QPlainTextEdit(this);
    bodyView_->setObjectName("bodyView");
    logList_ = new QListWidget(this);
    logList_->setObjectName("logList");
    busyView_ = new QLineEdit(this);
    busyView_->setObjectName("busyView");
    auto* unusedEdit = new QLineEdit(this);
    unusedEdit->setObjectName("unusedEdit");
    auto* saveButton = new QPushButton(QString::fromUtf8(texts::kSaveButton), this);
    saveButton->setObjectName("saveButton");
    auto* cancelButton = new QPushButton(QString::fromUtf8(texts::kCancelButton), this);
    cancelButton->setObjectName("cancelButton");
    // The hidden controls are still created, so the trace calls and the busy copy in onTimer have
    // widgets to write into.
    for (QWidget* hidden : std::initializer_list<QWidget*>{
             headerView_, bodyView_, logList_, busyView_, unusedEdit, saveButton, cancelButton}) {
        hidden->hide();
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(versionLines_, 0, 0, 1, 3);
    layout->addWidget(progress_, 1, 0, 1, 2);
    layout->addWidget(percent_, 1, 2);
    layout->addWidget(status_, 2, 0, 1, 3);
    layout->addWidget(checkButton_, 3, 1);
    layout->addWidget(closeButton_, 3, 2);

    checkButton_->setToolTip(QString::fromUtf8(texts::kCheckTip));
    checkButton_->setToolTipDuration(kTipMilliseconds);
    closeButton_->setToolTip(QString::fromUtf8(texts::kCloseTip));
    closeButton_->setToolTipDuration(kTipMilliseconds);

    // There is no system menu to extend here; the about box sits in the window's context menu.
    auto* about = new QAction(QString::fromUtf8(texts::kAboutMenu), this);
    about->setObjectName("aboutAction");
    connect(about, &QAction::triggered, this, &UpdateWindow::showAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(checkButton_, &QPushButton::clicked, this, &UpdateWindow::startCheck);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);

    // The session gets this window as both its UpdateUi and its HttpTrace, so every widget those
    // calls touch is created above.
    session_ = std::make_unique<UpdateSession>(
        std::move(programFolder), std::move(config),
        UpdateSession::Services{services_.files, services_.lock, *this, this});
    addLog("POSIX sockets Running");
    versionLines_->setText(withoutCarriageReturns(session_->startVersionLines()));

    // The timer starts only after the session exists, since each timeout ticks it.
    timer_ = new QTimer(this);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &UpdateWindow::onTimer);
    timer_->start();
}

// closing_ is set first, so from now on every message the worker sends is dropped and every
// question is answered No. Events keep being processed, so a blocking call already queued for this
// thread can run and release the worker before the session and its thread are destroyed.
UpdateWindow::~UpdateWindow() {
    // A check still running finishes without asking anybody: its questions are answered No
    // and its waits end at once.
    closing_ = true;
    session_->cancelWaits();
    while (session_->workerRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (session_->workerRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    session_.reset();
}

// Runs the work directly when already on the window's thread, since a blocking queued call to its
// own thread would deadlock; otherwise it queues the work and waits only when wait is set.
template <typename F>
void UpdateWindow::runOnWindowThread(F&& work, bool wait) {
    if (QThread::currentThread() == thread()) {
        work();
    } else {
        QMetaObject::invokeMethod(this, std::forward<F>(work),
                                  wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
    }
}

void UpdateWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // In list mode the check starts once, on the first show, not on every later show.
    if (listMode_ && !listCheckStarted_) {
        listCheckStarted_ = true;
        startCheck();
    }
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    // The close button is disabled while a check runs; closing the window waits as well.
    if (checking_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and other rejects are ignored while checking, so the dialog cannot end under a running
// worker.
void UpdateWindow::reject() {
    if (!checking_) QDialog::reject();
}

void UpdateWindow::startCheck() {
    // While a check still runs, startCheck changes nothing, and the buttons stay as they are.
    if (!session_->startCheck()) return;
    checking_ = true;
    setButtonsEnabled(false);
}

void UpdateWindow::setButtonsEnabled(bool enabled) {
    checkButton_->setEnabled(enabled);
    closeButton_->setEnabled(enabled);
}

void UpdateWindow::onTimer() {
    const auto view = session_->tick();
    busyView_->setText(QString("stf=%1").arg(view.busyCopy ? 1 : 0));
    // Example: a doneFraction of 0.4567 sets the bar to 4567 of 10000, while the label truncates
    // to " 45%".
    progress_->setValue(static_cast<int>(view.doneFraction * kProgressSteps));
    percent_->setText(QString::asprintf("%3d%%", static_cast<int>(view.doneFraction * 100)));
    // The worker's end is noticed by polling here on the window thread, so re-enabling the buttons
    // and the LockFailed exit both happen on this thread.
    if (checking_ && !session_->workerRunning()) {
        checking_ = false;
        setButtonsEnabled(true);
        if (session_->lastOutcome() == UpdateCheck::Outcome::LockFailed) {
            exitStatus_ = -1;
            done(QDialog::Rejected);
        }
    }
}

void UpdateWindow::showAbout() {
    AboutDialog about(this);
    about.exec();
}

void UpdateWindow::showVersionLines(const std::string& text) {
    runOnWindowThread([this, text] { versionLines_->setText(withoutCarriageReturns(text)); },
                      false);
}

void UpdateWindow::showStatus(const std::string& text) {
    runOnWindowThread([this, text] { status_->setText(fromUtf8(text)); }, false);
}

void UpdateWindow::showMessage(const std::string& text, const std::string& caption,
                               MessageIcon icon) {
    // closing_ is tested again on the window thread, because it may have been set after the call
    // was queued.
    if (closing_) return;
    runOnWindowThread(
        [this, text, caption, icon] {
            if (!closing_)
                services_.prompter.message(this, fromUtf8(text), fromUtf8(caption), icon);
        },
        true);
}

bool UpdateWindow::askYesNo(const std::string& text, const std::string& caption) {
    if (closing_) return false;
    bool yes = false;
    runOnWindowThread(
        [this, text, caption, &yes] {
            // A question that runs after closing began is answered No without being shown.
            yes = !closing_ && services_.prompter.question(this, fromUtf8(text), fromUtf8(caption));
        },
        true);
    return yes;
}

void UpdateWindow::addLog(const std::string& line) {
    runOnWindowThread([this, line] { logList_->addItem(fromUtf8(line)); }, false);
}

void UpdateWindow::showHeader(const std::string& text) {
    runOnWindowThread([this, text] { headerView_->setPlainText(withoutCarriageReturns(text)); },
                      false);
}

void UpdateWindow::showBody(const std::string& text) {
    runOnWindowThread([this, text] { bodyView_->setPlainText(withoutCarriageReturns(text)); },
                      false);
}

}  // namespace kartevo::update
