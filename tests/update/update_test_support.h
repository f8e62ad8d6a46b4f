#pragma once
// Helpers of the updater tests: temporary folders, files, key pairs, a scripted TCP server
// for misbehaving peers, the Python folder server, and running the `update` binary.
#include <sys/types.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kartevo::update::test {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool exists(const std::string& path);
std::vector<std::string> listFolder(const std::string& path);

// A fresh Ed25519 key pair; the public key also as the hex text of update.cfg.
struct KeyPair {
    std::array<unsigned char, 32> publicKey{};
    std::array<unsigned char, 64> secretKey{};
    std::string publicHex() const;
    std::string sign(const std::string& bytes) const;  // the 64 raw signature bytes
    KeyPair();
};

// Accepts connections on 127.0.0.1 (a free port) and hands each accepted socket to `serve`
// on the server's thread, one after the other; closes the socket afterwards.
class ScriptedServer {
  public:
    explicit ScriptedServer(std::function<void(int fd)> serve);
    ~ScriptedServer();
    int port() const { return port_; }
    std::string url(const std::string& path = "/") const;
    // The requests received so far (each read up to its blank line).
    std::vector<std::string> requests() const;
    static std::string readRequest(int fd);
    static void sendAll(int fd, const std::string& bytes);

  private:
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::function<void(int)> serve_;
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// python3 serve_folder.py on a free port, serving `folder`.
class FolderServer {
  public:
    explicit FolderServer(const std::string& folder);
    ~FolderServer();
    int port() const { return port_; }
    std::string url() const;

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

struct RunResult {
    int status = -1;  // exit status, 128 + signal, or -1 when it did not end in time
    std::string out;  // standard output and standard error together
    std::chrono::milliseconds took{0};
};
struct RunOptions {
    std::vector<std::string> environment;  // "NAME=value" additions
    std::string answer;                    // typed on a terminal given as standard input
    bool terminalInput = false;            // else standard input is /dev/null
    // Read the output until every process that holds it ended (the whole up1/up2 chain).
    bool waitForChain = false;
    std::chrono::milliseconds limit{20000};
};
// Runs the program without DISPLAY and WAYLAND_DISPLAY.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const RunOptions& options);

}  // namespace kartevo::update::test
