// The download client against a scripted server on 127.0.0.1: well-behaved responses, and
// servers that stall, never close, lie about lengths, send garbage or reset the connection.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "update/http_client.h"
#include "update_test_support.h"

namespace kartevo::update {
namespace {

using namespace std::chrono_literals;
using test::ScriptedServer;

// Waits (bounded) until the peer closes the connection or the server stops.
void waitForPeerClose(int fd, std::chrono::milliseconds limit = 5000ms) {
    // Polls in 20 ms steps so the deadline is checked even when nothing arrives; bytes that do
    // arrive are read and dropped, and only a recv result of 0 (orderly close) or below (error or
    // reset) ends the wait early.
    const auto until = std::chrono::steady_clock::now() + limit;
    char buffer[256];
    while (std::chrono::steady_clock::now() < until) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 20) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0) return;
    }
}

// Checks busy() every 5 ms and returns false once the limit has passed with the client still busy,
// so a download that never ends becomes a failed expectation instead of a hung test.
bool waitUntilIdle(const HttpClient& socket, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (socket.busy()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// The bad-server tests expect an end within 2000 ms, well under the 5000 ms total timeout, so
// stalls there can only be ended by the 300 ms idle timeout and endless bodies by the 1 << 20 =
// 1048576-byte body cap.
HttpLimits shortLimits() {
    HttpLimits limits;
    limits.connectTimeout = 2000ms;
    limits.idleTimeout = 300ms;
    limits.totalTimeout = 5000ms;
    limits.maxBodyBytes = 1 << 20;
    return limits;
}

// Members are built in declaration order, so folder and trace exist before socket takes the path
// and the trace address, and socket is destroyed first, before either of them goes away.
class HttpClientTest : public ::testing::Test {
  protected:
    test::TempDir folder;
    MemoryTrace trace;
    HttpClient socket{folder.path(), shortLimits(), &trace};

    // Uses empty credentials and waits up to 4000 ms. EXPECT rather than ASSERT lets a timed-out
    // wait still hand back whatever result the client holds.
    DownloadResult download(const std::string& url) {
        socket.request(url, "", true);
        EXPECT_TRUE(waitUntilIdle(socket, 4000ms));
        return socket.result();
    }
};

TEST_F(HttpClientTest, PortFromTheAddressAndHostLineWithoutIt) {
    ScriptedServer server([](int fd) {
        ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
    });
    const auto result = download(server.url("/dl/file.bin"));
    ASSERT_TRUE(result.ok) << result.failure;
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // rfind starting at position 0 can only match at the very beginning, so this checks that the
    // request starts with this exact line.
    EXPECT_EQ(request.rfind("GET " + server.url("/dl/file.bin") + " HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1\r\n"), std::string::npos);
    EXPECT_EQ(request.find("Authorization"), std::string::npos);
    EXPECT_EQ(result.localName, "file.bin");
    // The body is stored in the download folder under the last path segment with .download
    // appended.
    EXPECT_EQ(result.tempPath, folder / "file.bin.download");
    EXPECT_EQ(test::readFile(result.tempPath), "hello");
    // All 5 announced bytes have arrived, so the fraction is exactly 1.0.
    EXPECT_DOUBLE_EQ(socket.doneFraction(), 1.0);
}

// The server holds the socket open for 10 s after 3 bytes, and the idle timeout is raised to 10 s
// as well, so finishing inside the 5000 ms bound proves that the client stops at the announced
// Content-Length.
TEST_F(HttpClientTest, ExactLengthEndsAtOnceWhenTheServerKeepsTheConnection) {
    ScriptedServer server([](int fd) {
        ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc");
        waitForPeerClose(fd, 10000ms);
    });
    HttpLimits patient = shortLimits();
    patient.idleTimeout = 10000ms;  // only the announced length can end it early
    HttpClient client(folder.path(), patient, nullptr);
    const auto started = std::chrono::steady_clock::now();
    client.request(server.url("/x.bin"), "", true);
    ASSERT_TRUE(waitUntilIdle(client, 5000ms));
    EXPECT_TRUE(client.result().ok) << client.result().failure;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5000ms);
}

TEST_F(HttpClientTest, BodyInManyPartsIsWrittenWholeInOrder) {
    std::string body;
    // Byte i is i * 7 truncated to a char. Because 7 shares no factor with 256, the 3000 bytes
    // cover every byte value, including NUL, CR and LF.
    for (int i = 0; i < 3000; ++i) body += static_cast<char>(i * 7);
    ScriptedServer server([&body](int fd) {
        const std::string response =
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        // The 97-byte pieces with 1 ms pauses split the response over many reads. The 41-byte
        // header ends inside the first piece, so the body starts in the middle of a read.
        for (size_t pos = 0; pos < response.size(); pos += 97) {
            ScriptedServer::sendAll(fd, response.substr(pos, 97));
            std::this_thread::sleep_for(1ms);
        }
        // The server never closes first, so the end of the download can only come from the
        // announced length.
        waitForPeerClose(fd);
    });
    const auto result = download(server.url("/many.bin"));
    ASSERT_TRUE(result.ok) << result.failure;
    EXPECT_EQ(test::readFile(result.tempPath), body);
    const auto log = trace.log();
    // The trace opens with the connect and its callback reporting error code 0, and ends with
    // Close. In between it must record 41 header bytes + 3000 body bytes = 3041.
    EXPECT_EQ(log.front(), "Connect Success");
    EXPECT_EQ(log[1], "OnConnect->(scceeded)");
    EXPECT_EQ(log.back(), "Close");
    EXPECT_NE(std::find(log.begin(), log.end(), "size=41+3000=3041"), log.end());
    // The header trace holds the received header verbatim after a fixed label. The body trace
    // holds a fixed placeholder text instead of the binary bytes.
    EXPECT_NE(trace.header().find("受信ヘッダ\r\nHTTP/1.1 200 OK"), std::string::npos);
    EXPECT_EQ(trace.body(), "バイナリファイルなので表示しません");
}

TEST_F(HttpClientTest, NewRequestClosesTheOneStillRunning) {
    ScriptedServer server([](int fd) {
        // Promises 3 bytes but sends only 1, then keeps the connection for up to 1000 ms, so this
        // request is still running when the next one starts.
        ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\na");
        waitForPeerClose(fd, 1000ms);
    });
    socket.request(server.url("/stalled.bin"), "", true);
    // Gives the first request time to get under way before the second replaces it.
    std::this_thread::sleep_for(50ms);
    ScriptedServer good([](int fd) {
        ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    });
    const auto result = download(good.url("/good.bin"));
    EXPECT_TRUE(result.ok) << result.failure;
    // The replaced request must leave no partial file behind.
    EXPECT_FALSE(test::exists(folder / "stalled.bin.download"));
}

// serve receives the descriptor of the accepted connection. name becomes the suffix of the test
// name.
struct BadServerCase {
    const char* name;
    std::function<void(int)> serve;
};

// SO_LINGER turned on with a zero timeout makes closing this socket send a reset instead of an
// orderly shutdown.
void resetConnection(int fd) {
    linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

std::vector<BadServerCase> badServers() {
    return {
        {"StallAfterHeaders",
         [](int fd) {
             // Promises 100 bytes, sends 10, then stalls, so only a timeout can end the download.
             ScriptedServer::sendAll(fd,
                                     "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
             waitForPeerClose(fd);
         }},
        {"NoLengthNeverCloses",
         [](int fd) {
             // Gives no Content-Length and never closes, so the end of the body can never be
             // known.
             ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\n\r\nsome body");
             waitForPeerClose(fd);
         }},
        {"NoHeaderEnd",
         [](int fd) {
             // The blank line that ends the header never comes.
             ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 3\r\n");
             waitForPeerClose(fd);
         }},
        {"HugeLength",
         [](int fd) {
             // The announced length is far beyond the 1048576-byte body cap.
             ScriptedServer::sendAll(fd,
                                     "HTTP/1.1 200 OK\r\nContent-Length: 9999999999999\r\n\r\nabc");
             waitForPeerClose(fd);
         }},
        {"NegativeLength",
         [](int fd) {
             ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\nabc");
             waitForPeerClose(fd);
         }},
        {"BinaryGarbage",
         [](int fd) {
             std::string garbage;
             // 5000 computed bytes are sent in place of a response.
             for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 131) ^ 0x5a);
             ScriptedServer::sendAll(fd, garbage);
         }},
        {"ResetMidBody",
         [](int fd) {
             // Promises 1000 bytes, sends 4, then resets the connection.
             ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nhalf");
             std::this_thread::sleep_for(20ms);
             resetConnection(fd);
         }},
        {"EndlessBodyWithoutLength",
         [](int fd) {
             // Writes 64 KiB blocks for up to 5 s. MSG_NOSIGNAL makes a send on a connection the
             // client has dropped fail with an error instead of raising SIGPIPE, which ends the
             // loop.
             ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\n\r\n");
             const std::string block(65536, 'x');
             const auto until = std::chrono::steady_clock::now() + 5s;
             while (std::chrono::steady_clock::now() < until) {
                 if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) <= 0) break;
             }
         }},
        {"NotFoundPage",
         [](int fd) {
             // A complete, well-formed response whose 404 status must still count as a failure.
             ScriptedServer::sendAll(fd,
                                     "HTTP/1.1 404 Not Found\r\nContent-Type: "
                                     "text/html\r\nContent-Length: 9\r\n\r\nnot found");
         }},
        {"ClosedBeforeAnyByte", [](int) {}},
    };
}

class BadServerTest : public HttpClientTest, public ::testing::WithParamInterface<BadServerCase> {};

// Every case must end within 2000 ms. The wait allows 3000 ms, so a slow end fails the time check
// instead of the wait. Every case must also leave neither a tempPath nor any file in the folder,
// and the trace must end with Close.
TEST_P(BadServerTest, EndsInBoundedTimeWithoutAFile) {
    ScriptedServer server(GetParam().serve);
    const auto started = std::chrono::steady_clock::now();
    socket.request(server.url("/file.bin"), "", true);
    ASSERT_TRUE(waitUntilIdle(socket, 3000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2000ms);
    const auto result = socket.result();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.tempPath.empty());
    EXPECT_TRUE(test::listFolder(folder.path()).empty());
    EXPECT_EQ(trace.log().back(), "Close");
}

// Gives each instance the case name as its suffix, for example
// Servers/BadServerTest.HugeLength/StallAfterHeaders.
INSTANTIATE_TEST_SUITE_P(Servers, BadServerTest, ::testing::ValuesIn(badServers()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(HttpClientTest, NoServerOrUnusableAddressEndsAtOnce) {
    // The three addresses are: port 1 on loopback, where no listener is expected; a scheme other
    // than http; and a path of "/" with no file name to store under.
    for (const std::string url :
         {"http://127.0.0.1:1/file.bin", "ftp://127.0.0.1/file.bin", "http://127.0.0.1:80/"}) {
        const auto result = download(url);
        EXPECT_FALSE(result.ok) << url;
        // Each failure must leave the client idle again before the next address is tried.
        EXPECT_FALSE(socket.busy()) << url;
    }
    EXPECT_TRUE(test::listFolder(folder.path()).empty());
}

}  // namespace
}  // namespace kartevo::update
