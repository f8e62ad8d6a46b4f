/*
 * Carries SIGTERM, SIGHUP and SIGINT into the window thread: the handler only writes the signal
 * number as one byte into a socket pair, a QSocketNotifier on the other end reads it in the event
 * loop and closes the window there. The pair's descriptors and the saved former actions are
 * file-level state shared by the handler, the constructor and the destructor. If the pair cannot
 * be made, no handler is installed and the destructor does nothing.
 */
#include "shell/end_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace kartevo {

namespace {

// The handler may only write a byte; the window thread reads it through the notifier.
int signalPipe[2] = {-1, -1};
// Order matters: former[i] holds the action that was in place for kSignals[i].
constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction former[3];

void onSignal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
}

}  // namespace

EndSignals::EndSignals(QWidget& window) : window_(window) {
    // Without a pair there is nowhere to write, so the handlers are left as they were.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &byte, 1);
        // Each byte read closes the window once; the byte's value is not used.
        window_.close();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &action, &former[i]);
}

EndSignals::~EndSignals() {
    if (!notifier_) return;
    // Restores the saved actions before the descriptors close, so no handler writes to a closed
    // socket.
    for (int i = 0; i < 3; ++i) ::sigaction(kSignals[i], &former[i], nullptr);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

}  // namespace kartevo
