/*
 * Runs the updater without a window. TerminalUi prints version lines, status and messages to a
 * stream and reads yes/no answers. Each of its entry points takes a mutex so outputs do not
 * interleave. runInTerminal picks by start mode between the Up1 step, the Up2 step and a full
 * check. For a check it polls an UpdateSession every 10 ms until the session's worker ends. It
 * then maps the outcome to an exit status and starts the replacement step when the updater's own
 * file was replaced.
 */
#include "update/terminal_front.h"

#include <unistd.h>

#include <cctype>
#include <chrono>
#include <thread>

#include "platform/instance_lock.h"
#include "platform/process_starter.h"
#include "platform/program_folder.h"
#include "update/http_trace.h"
#include "update/update_session.h"
#include "update/update_texts.h"

namespace kartevo::update {
namespace {

// Carriage returns are dropped, so CRLF texts print as plain lines.
std::string withoutCarriageReturns(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        if (ch != '\r') out += ch;
    }
    return out;
}

}  // namespace

TerminalUi::TerminalUi(std::FILE* out, std::FILE* in, bool inIsTerminal)
    : out_(out), in_(in), inIsTerminal_(inIsTerminal) {}

void TerminalUi::print(const std::string& text) {
    std::fputs(withoutCarriageReturns(text).c_str(), out_);
    // The flush makes a prompt appear before the answer is read.
    std::fflush(out_);
}

void TerminalUi::showVersionLines(const std::string& text) {
    std::lock_guard lock(mutex_);
    print(text);
}

void TerminalUi::showStatus(const std::string& text) {
    std::lock_guard lock(mutex_);
    // An empty status prints nothing, not even a newline.
    if (!text.empty()) print(text + "\n");
}

void TerminalUi::showMessage(const std::string& text, const std::string& caption, MessageIcon) {
    std::lock_guard lock(mutex_);
    print("[" + caption + "] " + text + "\n");
}

bool TerminalUi::askYesNo(const std::string& text, const std::string& caption) {
    std::lock_guard lock(mutex_);
    print("[" + caption + "] " + text + " (y/n) ");
    // When stdin is not a terminal, nobody can answer. "n" is echoed, a note goes to stderr, and
    // the answer is no.
    if (!inIsTerminal_) {
        print("n\n");
        std::fputs("標準入力が端末ではないため「いいえ」と答えました\n", stderr);
        return false;
    }
    std::string answer;
    // Reading stops at a newline or EOF. An immediate EOF leaves the answer empty, which means no.
    for (int ch = std::fgetc(in_); ch != EOF && ch != '\n'; ch = std::fgetc(in_)) {
        answer += static_cast<char>(ch);
    }
    return isYes(answer);
}

// Spaces, tabs and CRs are removed wherever they are, and case is ignored: " Y e s\r" becomes
// "yes", which is true.
bool TerminalUi::isYes(const std::string& answer) {
    std::string word;
    for (const char ch : answer) {
        if (ch == '\r' || ch == ' ' || ch == '\t') continue;
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return word == "y" || word == "yes";
}

// Completed and Declined give 0, LockFailed gives 255, and any other outcome gives 1.
int exitStatusFor(UpdateCheck::Outcome outcome) {
    switch (outcome) {
        case UpdateCheck::Outcome::Completed:
        case UpdateCheck::Outcome::Declined:
            return 0;
        case UpdateCheck::Outcome::LockFailed:
            return 255;
        default:
            return 1;
    }
}

int runInTerminal(UpdaterApp::StartMode mode, const std::string& folder) {
    FileOpsPosix files;
    ProcessStarterSpawn starter;
    ThreadSleeper sleeper;
    TerminalUi ui(stdout, stdin, ::isatty(STDIN_FILENO) == 1);
    UpdaterApp app(folder, {files, starter, sleeper}, {});

    // A packaged copy is not updated. The program only tells the user and exits with 0.
    if (isPackagedCopy(folder)) {
        ui.showMessage(texts::kPackagedCopy, texts::kQuestionCaption, MessageIcon::Information);
        return 0;
    }
    // Up1 exits with 1 after an error message when it fails.
    if (mode == UpdaterApp::StartMode::Up1) {
        if (app.runUp1()) return 0;
        ui.showMessage(texts::kUpdaterCopyFailed, texts::kDoneCaption, MessageIcon::Error);
        return 1;
    }
    if (mode == UpdaterApp::StartMode::Up2) {
        // Every Up2 message is shown as information, and the exit status is always 0.
        app.runUp2([&](const std::string& text) {
            ui.showMessage(text, texts::kDoneCaption, MessageIcon::Information);
        });
        return 0;
    }

    // Without a window there is nobody to press the button: the check runs at once.
    LockFlock lock;
    // The trace stays in memory and is not printed.
    MemoryTrace trace;
    int status = 0;
    bool replaced = false;
    {
        // The session lives inside these braces, so it is destroyed before the replacement is
        // started.
        UpdateSession session(folder, loadConfig(files, folder), {files, lock, ui, &trace});
        ui.showVersionLines(session.startVersionLines());
        session.startCheck();
        // tick is called from this thread while the worker runs.
        while (session.workerRunning()) {
            session.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        session.stop();
        // Without an outcome, the status stays 0.
        if (const auto outcome = session.lastOutcome()) status = exitStatusFor(*outcome);
        replaced = session.updaterReplaced();
    }
    // A lock failure returns before any replacement is considered.
    if (status == 255) return status;
    // The replacement is started only when the updater's file was replaced. The check's status is
    // returned either way.
    if (replaced) app.startReplacement();
    return status;
}

}  // namespace kartevo::update
