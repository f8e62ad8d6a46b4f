// The built `update` program in a temporary program folder, against a real HTTP server on
// 127.0.0.1 (Python's http.server) or a scripted misbehaving one, without a display.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include "update/update_texts.h"
#include "update_test_support.h"

namespace kartevo::update {
namespace {

using namespace std::chrono_literals;
using test::readFile;
using test::writeFile;

// The search resumes one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

// Each test gets its own root holding prog, the program folder the updater works on; dl, the
// folder the server serves; and run, handed to the program as XDG_RUNTIME_DIR.
class UpdateProgramTest : public ::testing::Test {
  protected:
    test::TempDir root;
    std::string prog = root / "prog";
    std::string dl = root / "dl";
    // Its public half goes into update.cfg, and its sign makes the .sig files that publishSigned
    // serves.
    test::KeyPair publisher;
    // The built program's bytes, to tell whether the installed updater was kept or replaced.
    std::string updaterBytes;

    // The built binary is copied into prog so every run changes only a throwaway program folder;
    // the version file holds five lines of 1, and the other three files hold known text, so a test
    // sees which were replaced.
    void SetUp() override {
        for (const auto& dir : {prog, dl, root / "run"}) ::mkdir(dir.c_str(), 0755);
        updaterBytes = readFile(UPDATE_BINARY);
        ASSERT_FALSE(updaterBytes.empty());
        writeFile(prog + "/update", updaterBytes);
        ::chmod((prog + "/update").c_str(), 0755);
        writeFile(prog + "/kartevo.ver", "1\r\n1\r\n1\r\n1\r\n1\r\n");
        writeFile(prog + "/kartevo.html", "old help");
        writeFile(prog + "/readme.txt", "old readme");
        writeFile(prog + "/kartevo", "old main");
    }
    // Writes the server address, the publisher's public key and a timeout;
    // RefusedTimeoutIsToldAndTheBuiltInOneUsed shows the value 0 is refused.
    void configure(const std::string& url) {
        writeFile(prog + "/update.cfg",
                  "url=" + url + "\nkey=" + publisher.publicHex() + "\ntimeout=1\n");
    }
    void publish(const std::string& name, const std::string& content) {
        writeFile(dl + "/" + name, content);
    }
    // The signature is served beside the file under the file's name plus ".sig".
    void publishSigned(const std::string& name, const std::string& content) {
        publish(name, content);
        publish(name + ".sig", publisher.sign(content));
    }
    // Always starts the updater with the argument "list"; an empty answer runs it without a
    // terminal, a non-empty one puts the answer on a terminal as its input.
    test::RunResult run(const std::string& answer, bool waitForChain = false,
                        std::chrono::milliseconds limit = 20000ms) {
        test::RunOptions options;
        options.environment = {"XDG_RUNTIME_DIR=" + root / "run"};
        options.terminalInput = !answer.empty();
        options.answer = answer;
        options.waitForChain = waitForChain;
        options.limit = limit;
        return test::runProgram(prog + "/update", {"list"}, options);
    }
    // Any name in prog containing ".download", ".new" or ".sig" fails the test, naming that file.
    void expectNoTemporaryFiles() {
        for (const auto& name : test::listFolder(prog)) {
            EXPECT_EQ(name.find(".download"), std::string::npos) << name;
            EXPECT_EQ(name.find(".new"), std::string::npos) << name;
            EXPECT_EQ(name.find(".sig"), std::string::npos) << name;
        }
    }
};

// The definition raises only the second line, which stands for kartevo.html; the updater bytes
// staying equal and no _update show that no self-update chain ran, even though the output of
// started programs is awaited.
TEST_F(UpdateProgramTest, HelpFileAloneRunsNoChain) {
    test::FolderServer server(dl);
    configure(server.url());
    publish("kartevo.udt", "1\r\n2\r\n1\r\n1\r\n1\r\n");
    // Served as text/html: installed byte for byte all the same, line ends included.
    const std::string help = "<p>新しい\nヘルプ\r\r\n</p>\n";
    publishSigned("kartevo.html", help);
    const auto result = run("y\n", true);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(readFile(prog + "/kartevo.html"), help);
    EXPECT_EQ(readFile(prog + "/kartevo.ver"), "1\r\n2\r\n1\r\n1\r\n1\r\n");
    EXPECT_EQ(readFile(prog + "/update"), updaterBytes);
    EXPECT_FALSE(test::exists(prog + "/_update"));
    EXPECT_NE(result.out.find("kartevo.html をダウンロード中 ... "), std::string::npos);
    EXPECT_NE(result.out.find("[Update] 更新を完了しました\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("update.exe"), std::string::npos);
    expectNoTemporaryFiles();
}

// No answer means no terminal, so the offer is declined: exit status 0, old help and old versions
// kept.
TEST_F(UpdateProgramTest, WithoutATerminalTheUpdateIsDeclined) {
    test::FolderServer server(dl);
    configure(server.url());
    publish("kartevo.udt", "1\r\n2\r\n1\r\n1\r\n1\r\n");
    publishSigned("kartevo.html", "new help");
    const auto result = run("");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(readFile(prog + "/kartevo.html"), "old help");
    EXPECT_EQ(readFile(prog + "/kartevo.ver"), "1\r\n1\r\n1\r\n1\r\n1\r\n");
}

// The fourth line stands for the updater, published as _update; the new updater is the built
// program plus appended bytes, so it still runs and differs from the old one.
TEST_F(UpdateProgramTest, SelfUpdateGoesThroughUp1AndUp2) {
    test::FolderServer server(dl);
    configure(server.url());
    // The new updater: the same program with bytes of its own at the end.
    const std::string newUpdater = updaterBytes + "\nnew updater build\n";
    publish("kartevo.udt", "1\r\n1\r\n1\r\n2\r\n1\r\n");
    publishSigned("_update", newUpdater);
    const auto result = run("y\n", true, 15000ms);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(readFile(prog + "/update"), newUpdater);
    EXPECT_FALSE(test::exists(prog + "/_update"));
    EXPECT_EQ(readFile(prog + "/kartevo.ver"), "1\r\n1\r\n1\r\n2\r\n1\r\n");
    struct stat info {};
    // The replaced updater must keep all three execute bits, or the next start would fail.
    ASSERT_EQ(::stat((prog + "/update").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0111, 0111u);
    // The first run asks to close, up2 reports, and the restarted updater finds nothing new.
    EXPECT_NE(result.out.find(texts::kDoneWithUpdater), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(std::string("[Update] ") + texts::kUpdaterReplaced),
              std::string::npos)
        << result.out;
    // The completion line appears twice, once from the first run and once from the restarted
    // updater.
    EXPECT_EQ(count(result.out, "[Update] 更新を完了しました\n"), 2u) << result.out;
    EXPECT_EQ(count(result.out, "update.exeも更新されました"), 1u) << result.out;
    expectNoTemporaryFiles();
}

// One rejected download: the test's name suffix, the definition served, the name on the server,
// and the file in prog it would replace, which differ only for the updater.
struct RejectCase {
    const char* name;
    const char* definition;
    const char* publishedName;
    const char* installedName;
    bool tamper;  // else the signature is missing
};

class RejectedFileTest : public UpdateProgramTest,
                         public ::testing::WithParamInterface<RejectCase> {};

// "signed file" is signed and then either rewritten so the signature no longer matches, or its
// .sig is deleted. Exit status 1, the installed file and an unchanged version file mean the same
// version is offered again next time.
TEST_P(RejectedFileTest, InstalledFileStaysAndTheVersionIsOfferedAgain) {
    const auto& c = GetParam();
    test::FolderServer server(dl);
    configure(server.url());
    publish("kartevo.udt", c.definition);
    const std::string installedBefore = readFile(prog + "/" + c.installedName);
    publishSigned(c.publishedName, "signed file");
    if (c.tamper) {
        publish(c.publishedName, "signed file, changed");
    } else {
        ::unlink((dl + "/" + c.publishedName + ".sig").c_str());
    }
    const auto result = run("y\n", true);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(readFile(prog + "/" + c.installedName), installedBefore);
    EXPECT_FALSE(test::exists(prog + "/_update"));
    EXPECT_EQ(readFile(prog + "/kartevo.ver"), "1\r\n1\r\n1\r\n1\r\n1\r\n");
    EXPECT_NE(result.out.find(std::string(c.publishedName) + " の署名を確認できませんでした"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find(texts::kUpdaterReplaced), std::string::npos);
    expectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedFileTest,
    ::testing::Values(
        RejectCase{"UnsignedHelp", "1\r\n2\r\n1\r\n1\r\n1\r\n", "kartevo.html", "kartevo.html",
                   false},
        RejectCase{"TamperedReadme", "1\r\n1\r\n2\r\n1\r\n1\r\n", "readme.txt", "readme.txt", true},
        RejectCase{"TamperedMainProgram", "1\r\n1\r\n1\r\n1\r\n2\r\n", "kartevo", "kartevo", true},
        RejectCase{"UnsignedMainProgram", "1\r\n1\r\n1\r\n1\r\n2\r\n", "kartevo", "kartevo", false},
        RejectCase{"TamperedUpdater", "1\r\n1\r\n1\r\n2\r\n1\r\n", "_update", "update", true},
        RejectCase{"UnsignedUpdater", "1\r\n1\r\n1\r\n2\r\n1\r\n", "_update", "update", false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The server's not-found answer must be reported as a failed download, not installed as the help
// file.
TEST_F(UpdateProgramTest, NotFoundPageNeverReplacesAnInstalledFile) {
    test::FolderServer server(dl);
    configure(server.url());
    publish("kartevo.udt", "1\r\n2\r\n1\r\n1\r\n1\r\n");  // kartevo.html is not published
    const auto result = run("y\n");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_EQ(readFile(prog + "/kartevo.html"), "old help");
    EXPECT_EQ(readFile(prog + "/kartevo.ver"), "1\r\n1\r\n1\r\n1\r\n1\r\n");
    EXPECT_NE(result.out.find("kartevo.html をダウンロードできませんでした"), std::string::npos);
    expectNoTemporaryFiles();
}

class FifoInPlaceTest : public UpdateProgramTest,
                        public ::testing::WithParamInterface<const char*> {};

// A FIFO that nobody writes to in place of a file the updater reads or writes: opening it
// would wait for ever. It is passed by as no file at all.
TEST_P(FifoInPlaceTest, DoesNotHoldTheUpdater) {
    // The file written by SetUp is replaced by a FIFO that nobody writes to.
    test::FolderServer server(dl);
    configure(server.url());
    publish("kartevo.udt", "1\r\n1\r\n1\r\n1\r\n1\r\n");
    const std::string name = GetParam();
    ::unlink((prog + "/" + name).c_str());
    ASSERT_EQ(::mkfifo((prog + "/" + name).c_str(), 0600), 0);
    // Status -1 would mean the run was killed at the 10 s limit; "Ver" in the output shows it went
    // on past the FIFO.
    const auto result = run("", false, 10000ms);
    EXPECT_NE(result.status, -1) << "did not end: " << result.out;
    EXPECT_NE(result.out.find("Ver"), std::string::npos) << result.out;
    struct stat info {};
    // lstat shows the FIFO is still there, neither replaced nor removed.
    ASSERT_EQ(::lstat((prog + "/" + name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

INSTANTIATE_TEST_SUITE_P(Files, FifoInPlaceTest, ::testing::Values("update.cfg", "kartevo.ver"),
                         [](const auto& testInfo) {
                             // Parameter names may hold only letters, digits and underscores, so
                             // the file names are mapped to plain words.
                             return std::string(testInfo.param) == "update.cfg" ? "Config"
                                                                                : "Versions";
                         });

TEST_F(UpdateProgramTest, RefusedTimeoutIsToldAndTheBuiltInOneUsed) {
    test::FolderServer server(dl);
    // The file begins with a UTF-8 byte-order mark; the run can only reach the completion line if
    // url= is still read after it.
    writeFile(prog + "/update.cfg", "\xEF\xBB\xBFurl=" + server.url() +
                                        "\nkey=" + publisher.publicHex() + "\ntimeout=0\n");
    publish("kartevo.udt", "1\r\n1\r\n1\r\n1\r\n1\r\n");
    const auto result = run("");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(result.out.find("update.cfg の timeout=0 は使えません"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("[Update] 更新を完了しました"), std::string::npos) << result.out;
}

// Nothing but update.cfg is prepared, so the definition file is not found: exit status 1 and no
// completion line.
TEST_F(UpdateProgramTest, MissingDefinitionIsReported) {
    test::FolderServer server(dl);
    configure(server.url());
    const auto result = run("y\n");
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_NE(result.out.find(texts::kDefinitionMissing), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("[Update] 更新を完了しました"), std::string::npos);
    EXPECT_EQ(readFile(prog + "/kartevo.ver"), "1\r\n1\r\n1\r\n1\r\n1\r\n");
}

// An installed copy (the marker `packaged` beside the updater) belongs to the package
// manager: whatever it is started for, the updater says so, asks no server and changes no file.
class PackagedCopyTest : public UpdateProgramTest,
                         public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(PackagedCopyTest, SaysSoAndChangesNothing) {
    // Answers every request with not found but records it, so an empty requests() proves no server
    // was asked.
    test::ScriptedServer server([](int fd) {
        test::ScriptedServer::readRequest(fd);
        test::ScriptedServer::sendAll(fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
    });
    configure(server.url("/dl/"));
    writeFile(prog + "/packaged", "");
    // An _update waiting beside the updater would be installed by a self-update, so it must
    // survive untouched too.
    writeFile(prog + "/_update", updaterBytes);
    std::vector<std::pair<std::string, std::string>> before;
    // Names and contents before and after the run must match, which catches any added, removed or
    // changed file.
    for (const auto& name : test::listFolder(prog))
        before.emplace_back(name, readFile(prog + "/" + name));

    test::RunOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + root / "run"};
    options.waitForChain = true;
    const auto result = test::runProgram(prog + "/update", GetParam(), options);
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_EQ(result.out, std::string("[Kartevo Update] ") + texts::kPackagedCopy + "\n");
    EXPECT_TRUE(server.requests().empty());
    std::vector<std::pair<std::string, std::string>> after;
    for (const auto& name : test::listFolder(prog))
        after.emplace_back(name, readFile(prog + "/" + name));
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    StartModes, PackagedCopyTest,
    ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"list"},
                      std::vector<std::string>{"up1"}, std::vector<std::string>{"up2"}),
    [](const auto& testInfo) {
        // The empty argument list gets a name of its own; the others are named after their single
        // argument.
        return testInfo.param.empty() ? std::string("NoArgument") : testInfo.param[0];
    });

class StallingServerTest : public UpdateProgramTest,
                           public ::testing::WithParamInterface<const char*> {};

// Each response stops early and then stalls: 50 bytes announced but fewer sent, no length and no
// close, or headers cut off mid-line.
TEST_P(StallingServerTest, EndsInBoundedTime) {
    const std::string response = GetParam();
    test::ScriptedServer server([&response](int fd) {
        test::ScriptedServer::sendAll(fd, response);
        // Stall: neither more bytes nor a close, until the client gives up.
        char byte = 0;
        // recv returns 0 only once the updater closes the connection, so the server holds it open
        // until then.
        while (::recv(fd, &byte, 1, 0) > 0) {
        }
    });
    configure(server.url("/dl/"));
    // The limit is 10 s, but the run must end with status 1 within 5 s, with no definition file
    // and no temporary file left in prog.
    const auto result = run("y\n", false, 10000ms);
    EXPECT_EQ(result.status, 1) << result.out;
    EXPECT_LT(result.took, 5000ms);
    EXPECT_NE(result.out.find(texts::kDefinitionMissing), std::string::npos) << result.out;
    EXPECT_FALSE(test::exists(prog + "/kartevo.udt"));
    expectNoTemporaryFiles();
}

INSTANTIATE_TEST_SUITE_P(
    Responses, StallingServerTest,
    ::testing::Values("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n1\r\n2\r\n",
                      "HTTP/1.1 200 OK\r\n\r\n1\r\n2\r\n2\r\n", "HTTP/1.1 200 OK\r\nContent-"));

}  // namespace
}  // namespace kartevo::update
