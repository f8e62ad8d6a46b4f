/*
 * Provides the test helpers declared in the header, built on POSIX calls and libsodium. TempDir
 * makes a unique folder under TMPDIR, or /tmp when TMPDIR is unset or empty, and deletes it
 * recursively when destroyed. The file helpers read, write and list plain paths. ScriptedServer
 * runs one background thread that accepts loopback connections, records each request head under a
 * mutex, and then lets the test's callback answer on the socket. FolderServer starts a Python
 * child and learns its port from the first line the child prints, while runProgram hands process
 * launching to the shared process runner.
 */
#include "update_test_support.h"

#include "support/process_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace kartevo::update::test {
namespace {

using Clock = std::chrono::steady_clock;

// Deletes a folder depth first. lstat is used so a symbolic link to a folder is unlinked rather
// than followed, and every subfolder is emptied before the final rmdir. Failures are ignored.
void removeTree(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            const std::string child = path + "/" + name;
            struct stat info {};
            if (::lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                removeTree(child);
            } else {
                ::unlink(child.c_str());
            }
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str());
}

// Returns the milliseconds left until the deadline, clamped at zero. Once the deadline has passed,
// poll gets a zero timeout and returns at once instead of waiting.
int remainingMs(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

// mkdtemp replaces the six X characters in place, so the pattern's own mutable buffer is passed to
// it and then kept as the path.
TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/update-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    removeTree(path_);
}

// Reads the whole file in binary mode. When the file cannot be opened, nothing is copied and the
// result is an empty string.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Creates or truncates the file; write errors are not reported.
void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Uses lstat, so a dangling symbolic link still counts as existing.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    // Sorting lets tests compare listings whatever order readdir returns. A folder that cannot be
    // opened gives an empty list.
    std::sort(names.begin(), names.end());
    return names;
}

KeyPair::KeyPair() {
    // sodium_init must succeed before any other libsodium call, and calling it again for each key
    // pair is allowed.
    if (sodium_init() < 0) throw std::runtime_error("libsodium");
    crypto_sign_keypair(publicKey.data(), secretKey.data());
}

std::string KeyPair::publicHex() const {
    // Holds two hex digits per key byte plus the terminating zero: 32 * 2 + 1 = 65.
    char hex[65];
    sodium_bin2hex(hex, sizeof hex, publicKey.data(), publicKey.size());
    return hex;
}

std::string KeyPair::sign(const std::string& bytes) const {
    std::string signature(crypto_sign_BYTES, '\0');
    // Makes a detached signature, so only the crypto_sign_BYTES signature is written and the
    // message is not embedded. The signature-length output is not needed, hence nullptr.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                         secretKey.data());
    return signature;
}

ScriptedServer::ScriptedServer(std::function<void(int)> serve) : serve_(std::move(serve)) {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays zero from value-initialisation, so bind takes a free port chosen by the
    // kernel, which getsockname then reports.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 8) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("test server could not listen");
    }
    port_ = ntohs(address.sin_port);
    // The thread starts only after the port is known. Polling with a 50 ms timeout makes the loop
    // recheck stopping_ regularly. Each request head is stored before serve_ runs, so a test can
    // inspect it while the callback is still busy.
    thread_ = std::thread([this] {
        while (!stopping_) {
            pollfd entry{listenFd_, POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) continue;
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            const std::string request = readRequest(fd);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            serve_(fd);
            ::close(fd);
        }
    });
}

// Setting stopping_ lets the loop exit at its next poll timeout. join also waits for any serve_
// call in progress, so a callback that never returns keeps the destructor waiting.
ScriptedServer::~ScriptedServer() {
    stopping_ = true;
    thread_.join();
    ::close(listenFd_);
}

std::string ScriptedServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> ScriptedServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

// Reads until the blank line that ends the HTTP head, until the peer closes, or until 5 seconds
// pass. Any bytes after the blank line that arrive in the same recv stay in the result.
std::string ScriptedServer::readRequest(int fd) {
    std::string request;
    const auto until = Clock::now() + std::chrono::seconds(5);
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, remainingMs(until)) <= 0) break;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    return request;
}

// MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE. On an error or zero return,
// the rest is dropped silently, so callbacks need not handle send failures.
void ScriptedServer::sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

FolderServer::FolderServer(const std::string& folder) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output goes to the pipe's write end and its standard error to
    // /dev/null. O_CLOEXEC keeps the original pipe descriptors out of the child, while the copy
    // made at descriptor 1 survives exec.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string script = std::string(UPDATE_TEST_SOURCE_DIR) + "/serve_folder.py";
    // The -u flag makes Python write unbuffered, so the port line reaches the pipe at once.
    std::vector<std::string> store{"python3", "-u", script, folder};
    std::vector<char*> argv;
    for (auto& arg : store) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int error = ::posix_spawnp(&pid_, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (error != 0) {
        ::close(pipeFds[0]);
        throw std::runtime_error("python3 could not be started");
    }
    std::string line;
    const auto until = Clock::now() + std::chrono::seconds(10);
    char ch = 0;
    // Reads one byte at a time up to the first newline, within 10 seconds overall. A timeout or
    // end of file leaves a partial line, which fails the prefix check below.
    while (line.find('\n') == std::string::npos) {
        pollfd entry{pipeFds[0], POLLIN, 0};
        if (::poll(&entry, 1, remainingMs(until)) <= 0 || ::read(pipeFds[0], &ch, 1) != 1) break;
        line += ch;
    }
    ::close(pipeFds[0]);
    // Expects a line such as "PORT 8123"; atoi parses the digits after the five-character prefix.
    if (line.rfind("PORT ", 0) != 0) throw std::runtime_error("folder server did not start");
    port_ = std::atoi(line.c_str() + 5);
}

// Sends SIGTERM and then waits, so the child is reaped and not left as a zombie.
FolderServer::~FolderServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

std::string FolderServer::url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

// Copies the options into the shared runner, always merging standard error into standard output
// and removing both display variables. The runner's status, output and duration are returned
// unchanged.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options) {
    kartevo::test::ProcessOptions process;
    process.environment = options.environment;
    process.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
    process.terminalInput = options.terminalInput;
    process.answer = options.answer;
    process.mergeOutput = true;
    process.waitForChain = options.waitForChain;
    process.limit = options.limit;
    const auto run = kartevo::test::runProcess(program, args, process);
    return RunResult{run.status, run.out, run.took};
}

}  // namespace kartevo::update::test
