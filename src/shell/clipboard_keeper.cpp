#include "shell/clipboard_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <csignal>

extern char** environ;

namespace kartevo {

namespace {

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// The helper's one-byte answer: 'S' serving, 'M' a clipboard manager runs, else a failure.
char readAnswer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return 0;
    char answer = 0;
    return ::read(fd, &answer, 1) == 1 ? answer : 0;
}

}  // namespace

ClipboardKeeper::ClipboardKeeper(std::string helperPath, QObject* parent)
    : QObject(parent), helperPath_(std::move(helperPath)) {}

void ClipboardKeeper::put(const QString& text) {
    text_ = text;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

ClipboardKeeper::Fate ClipboardKeeper::keepAfterExit() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (text_.isEmpty() || !clipboard->ownsClipboard()) return Fate::NothingToKeep;
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return Fate::Lost;

    int toHelper[2], fromHelper[2];
    if (::pipe2(toHelper, O_CLOEXEC) != 0) return Fate::Lost;
    if (::pipe2(fromHelper, O_CLOEXEC) != 0) {
        ::close(toHelper[0]);
        ::close(toHelper[1]);
        return Fate::Lost;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHelper[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromHelper[1], 1);
    // Nothing of kartevo's output stays open in the helper: a pipeline reading kartevo's
    // output ends when kartevo does.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own session: the helper outlives kartevo and the terminal it was started from.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    char* argv[] = {helperPath_.data(), nullptr};
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, helperPath_.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(toHelper[0]);
    ::close(fromHelper[1]);
    if (spawned != 0) {
        ::close(toHelper[1]);
        ::close(fromHelper[0]);
        return Fate::Lost;
    }
    const QByteArray bytes = text_.toUtf8();
    // A helper that dies early must not end kartevo through SIGPIPE.
    struct sigaction ignore {
    }, previous{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    writeAll(toHelper[1], bytes.constData(), static_cast<size_t>(bytes.size()));
    ::close(toHelper[1]);
    ::sigaction(SIGPIPE, &previous, nullptr);
    const char answer = readAnswer(fromHelper[0]);
    ::close(fromHelper[0]);
    if (answer == 'S') return Fate::Helper;
    ::waitpid(pid, nullptr, WNOHANG);
    return answer == 'M' ? Fate::ClipboardManager : Fate::Lost;
}

}  // namespace kartevo
