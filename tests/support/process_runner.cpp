/*
 * Starts a program with posix_spawn, collects its standard output and error through pipes into
 * strings, and reaps it within a time limit. environmentFor builds the child's environment from
 * the inherited one and the options. pointers turns those owned strings, and the arguments, into
 * the null-ended arrays posix_spawn takes. runProcess ties the pipes, an optional pseudo-terminal
 * and a reading loop together; the loop polls in slices of at most 20 ms, so it sees both new
 * output and the end of the child.
 */
#include "support/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace kartevo::test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll treats a negative timeout as waiting without end; a deadline 5 ms in
// the past gives 0, an immediate poll.
int remainingMs(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// An entry without '=' makes find return npos, so the whole entry counts as the name.
std::string nameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The inherited environment without the names that are unset or given anew, then the new ones.
std::vector<std::string> environmentFor(const ProcessOptions& options) {
    std::vector<std::string> dropped = options.unset;
    for (const auto& entry : options.environment) dropped.push_back(nameOf(entry));
    std::vector<std::string> store;
    for (char** entry = environ; *entry; ++entry) {
        const std::string value = *entry;
        // With unset {"HOME"} and environment {"LANG=C"}, the inherited HOME and LANG are skipped
        // and LANG=C is appended, so an inherited value never sits beside its replacement.
        if (std::find(dropped.begin(), dropped.end(), nameOf(value)) == dropped.end()) {
            store.push_back(value);
        }
    }
    store.insert(store.end(), options.environment.begin(), options.environment.end());
    return store;
}

// The pointers point into the strings of `store`, which must stay alive and unchanged until
// posix_spawn has run; the trailing nullptr ends the array.
std::vector<char*> pointers(std::vector<std::string>& store) {
    std::vector<char*> result;
    for (auto& entry : store) result.push_back(entry.data());
    result.push_back(nullptr);
    return result;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult result;
    int outFds[2] = {-1, -1};
    int errFds[2] = {-1, -1};
    // The pipe ends are close-on-exec so the child does not inherit the parent's ends; the adddup2
    // actions below give it copies on fds 1 and 2, which stay open across exec. On failure the
    // result keeps status -1 and empty output.
    if (::pipe2(outFds, O_CLOEXEC) != 0) return result;
    if (!options.mergeOutput && ::pipe2(errFds, O_CLOEXEC) != 0) {
        ::close(outFds[0]);
        ::close(outFds[1]);
        return result;
    }
    int terminal = -1;
    std::string inputPath = "/dev/null";
    if (options.terminalInput) {
        // The answer is written to the master side before the start, so it already waits as input
        // when the child reads the slave side opened as its fd 0.
        terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ::grantpt(terminal);
        ::unlockpt(terminal);
        inputPath = ::ptsname(terminal);
        if (!options.answer.empty()) {
            [[maybe_unused]] const ssize_t n =
                ::write(terminal, options.answer.data(), options.answer.size());
        }
    }

    std::vector<std::string> envStore = environmentFor(options);
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    auto envp = pointers(envStore);
    auto argv = pointers(argStore);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inputPath.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_adddup2(&actions, outFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, options.mergeOutput ? outFds[1] : errFds[1], 2);
    if (!options.workingFolder.empty()) {
        posix_spawn_file_actions_addchdir_np(&actions, options.workingFolder.c_str());
    }
    const auto started = Clock::now();
    pid_t pid = -1;
    const int error =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(outFds[1]);
    if (errFds[1] >= 0) ::close(errFds[1]);

    const auto until = started + options.limit;
    // A failed spawn counts as ended, so reading and reaping are skipped and the status stays -1.
    bool exited = error != 0;
    int status = 0;
    if (error == 0) {
        pollfd entries[2] = {{outFds[0], POLLIN, 0}, {errFds[0], POLLIN, 0}};
        std::string* sinks[2] = {&result.out, &result.err};
        const nfds_t count = errFds[0] >= 0 ? 2 : 1;
        char buffer[65536];
        for (;;) {
            if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
            const int ready = ::poll(entries, count, std::min(20, remainingMs(until)));
            bool open = false;
            for (nfds_t i = 0; i < count; ++i) {
                if (entries[i].fd < 0) continue;
                if (ready > 0 && entries[i].revents != 0) {
                    const ssize_t n = ::read(entries[i].fd, buffer, sizeof buffer);
                    if (n > 0) {
                        sinks[i]->append(buffer, static_cast<size_t>(n));
                    } else {
                        entries[i].fd = -1;  // every writer is gone
                        continue;
                    }
                }
                open = true;
            }
            if (!open) break;
            // Without waiting for the chain, output held open by a started program ends
            // the reading once the program itself has ended and nothing more is waiting.
            if (exited && !options.waitForChain && ready == 0) break;
            if (remainingMs(until) == 0) break;
        }
        // The output may close a moment before the process can be reaped.
        const auto reapUntil = std::max(until, Clock::now() + std::chrono::seconds(2));
        while (!exited && Clock::now() < reapUntil) {
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                exited = true;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (!exited) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        } else {
            // A child ended by SIGTERM (15) reports 143.
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    result.took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    ::close(outFds[0]);
    if (errFds[0] >= 0) ::close(errFds[0]);
    if (terminal >= 0) ::close(terminal);
    return result;
}

}  // namespace kartevo::test
