// The update check with downloads served from a table instead of a server: what it fetches,
// what it puts in place, what it writes into kartevo.ver and what it tells the person.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <thread>
#include <tuple>

#include "update/http_url.h"
#include "update/signature_check.h"
#include "update/update_check.h"
#include "update/update_texts.h"
#include "update_test_support.h"

namespace kartevo::update {
namespace {

using namespace std::chrono_literals;

// Each call appends its text under the mutex. askYesNo records the question and answers with
// answer, which is true unless a test sets it to false.
class RecordingUi : public UpdateUi {
  public:
    void showVersionLines(const std::string& text) override {
        std::lock_guard lock(mutex);
        versionLines.push_back(text);
    }
    void showStatus(const std::string& text) override {
        std::lock_guard lock(mutex);
        statuses.push_back(text);
    }
    // The title and the icon are ignored; only the text is kept.
    void showMessage(const std::string& text, const std::string&, MessageIcon) override {
        std::lock_guard lock(mutex);
        messages.push_back(text);
    }
    bool askYesNo(const std::string& text, const std::string&) override {
        std::lock_guard lock(mutex);
        questions.push_back(text);
        return answer;
    }
    std::mutex mutex;
    bool answer = true;
    std::vector<std::string> versionLines, statuses, messages, questions;
};

// acquire returns whatever result a test sets. failure returns a fixed text, so tests can look for
// it inside the shown message.
class FakeLock : public InstanceLock {
  public:
    LockResult acquire() override { return result; }
    std::string failure() const override { return "/run/kartevo.lock: Permission denied"; }
    LockResult result = LockResult::Acquired;
};

// Plays the timer and the client: takes each address, "downloads" it from `published` (a
// missing name fails like a 404) and hands the result back.
class FakeDownloads {
  public:
    // thread_ is declared last, so every other member, including published and the mutex, exists
    // before loop starts running.
    FakeDownloads(DownloadExchange& exchange, std::string folder)
        : exchange_(exchange), folder_(std::move(folder)), thread_([this] { loop(); }) {}
    // The loop checks stop_ after each 1 ms pause, so join returns shortly after it is set.
    ~FakeDownloads() {
        stop_ = true;
        thread_.join();
    }
    // Tests fill this before run(), before any request is taken from the exchange.
    std::map<std::string, std::string> published;
    std::vector<std::string> fetched() {
        std::lock_guard lock(mutex_);
        return fetched_;
    }

  private:
    // For each pending address it reports busy, then derives the file name with lastSegment and
    // records it. A published name is written to folder/name.download with ok and status 200. Any
    // other name gets status 404, with ok false and no tempPath. Busy is cleared together with the
    // result.
    void loop() {
        while (!stop_) {
            if (const auto url = exchange_.takePendingUrl()) {
                exchange_.updateBusy(true, {});
                const std::string name = lastSegment(*url);
                DownloadResult result;
                result.localName = name;
                {
                    std::lock_guard lock(mutex_);
                    fetched_.push_back(name);
                }
                if (const auto it = published.find(name); it != published.end()) {
                    result.ok = true;
                    result.status = 200;
                    result.tempPath = folder_ + "/" + name + ".download";
                    test::writeFile(result.tempPath, it->second);
                } else {
                    result.status = 404;
                }
                exchange_.updateBusy(false, result);
            }
            std::this_thread::sleep_for(1ms);
        }
    }
    DownloadExchange& exchange_;
    std::string folder_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> fetched_;
    std::thread thread_;
};

// downloads is declared last, so its thread starts after exchange exists. It is destroyed first,
// so the thread is joined before exchange goes away.
class UpdateCheckTest : public ::testing::Test {
  protected:
    test::TempDir folder;
    test::KeyPair publisher;
    FileOpsPosix files;
    DownloadExchange exchange;
    FakeLock lock;
    RecordingUi ui;
    UpdateConfig config;
    FakeDownloads downloads{exchange, folder.path()};

    // Every installed version line starts as 1. From the tests: the second line belongs to
    // kartevo.html, the third to readme.txt, the fourth to _update and the fifth to kartevo.
    void SetUp() override {
        config.downloadFolderUrl = "http://127.0.0.1:8080/dl/";
        config.publisherKey = publisher.publicKey;
        test::writeFile(folder / "kartevo.ver", "1\r\n1\r\n1\r\n1\r\n1\r\n");
        test::writeFile(folder / "kartevo.html", "old help");
        test::writeFile(folder / "readme.txt", "old readme");
        test::writeFile(folder / "kartevo", "old main");
    }
    void publish(const std::string& name, const std::string& content) {
        downloads.published[name] = content;
    }
    // The signature is published as name.sig, made with the fixture's publisher key over exactly
    // this content.
    void publishSigned(const std::string& name, const std::string& content) {
        publish(name, content);
        publish(name + ".sig", publisher.sign(content));
    }
    // own is always constructed. When a check is passed in, that one runs instead.
    UpdateCheck::Outcome run(UpdateCheck* check = nullptr) {
        UpdateCheck own(folder.path(), config, {files, exchange, lock, ui}, 5000ms);
        return (check ? *check : own).run();
    }
    std::string installedVersions() { return test::readFile(folder / "kartevo.ver"); }
    // No download is left under its temporary name.
    void expectNoTemporaryFiles() {
        // Names ending in .new are checked as well as .download.
        for (const auto& name : test::listFolder(folder.path())) {
            EXPECT_EQ(name.find(".download"), std::string::npos) << name;
            EXPECT_EQ(name.find(".new"), std::string::npos) << name;
        }
    }
};

TEST_F(UpdateCheckTest, HelpFileAloneIsReplaced) {
    publish("kartevo.udt", "1\r\n2\r\n1\r\n1\r\n1\r\n");
    publishSigned("kartevo.html", "new help");
    UpdateCheck check(folder.path(), config, {files, exchange, lock, ui}, 5000ms);
    EXPECT_EQ(check.run(), UpdateCheck::Outcome::Completed);
    EXPECT_FALSE(check.updaterReplaced());
    // The definition is fetched first, then each newer file followed by its signature.
    EXPECT_EQ(downloads.fetched(),
              (std::vector<std::string>{"kartevo.udt", "kartevo.html", "kartevo.html.sig"}));
    EXPECT_EQ(test::readFile(folder / "kartevo.html"), "new help");
    EXPECT_EQ(test::readFile(folder / "kartevo.udt"), "1\r\n2\r\n1\r\n1\r\n1\r\n");
    // Only the second line was newer, and its download succeeded, so the stored versions now equal
    // the definition.
    EXPECT_EQ(installedVersions(), "1\r\n2\r\n1\r\n1\r\n1\r\n");
    EXPECT_EQ(ui.statuses.front(), "kartevo.html をダウンロード中 ... ");
    // The final status is empty, which clears the download status.
    EXPECT_EQ(ui.statuses.back(), "");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{texts::kDone}));
    // Only the first 36 characters, the help file's line and its CR LF, are compared.
    EXPECT_EQ(ui.versionLines.back().substr(0, 36), "kartevo.html Ver 0.00 .02 0.00 .02\r\n");
    expectNoTemporaryFiles();
}

TEST_F(UpdateCheckTest, NothingNewerAsksNothingAndRecordsTheDefinition) {
    // A higher first line (5) and a lower fifth line (0) lead to no question and no download, yet
    // the definition is still recorded.
    publish("kartevo.udt", "5\r\n1\r\n1\r\n1\r\n0\r\n");
    EXPECT_EQ(run(), UpdateCheck::Outcome::Completed);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(downloads.fetched().size(), 1u);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{texts::kDone}));
    EXPECT_EQ(installedVersions(), "5\r\n1\r\n1\r\n1\r\n0\r\n");
}

// The second and third lines are newer, so exactly one question is asked. A No answer downloads
// nothing more, records no versions and shows no message.
TEST_F(UpdateCheckTest, DeclinedLeavesEverythingAsItWas) {
    publish("kartevo.udt", "1\r\n2\r\n2\r\n1\r\n1\r\n");
    ui.answer = false;
    EXPECT_EQ(run(), UpdateCheck::Outcome::Declined);
    EXPECT_EQ(ui.questions, (std::vector<std::string>{texts::kAskUpdate}));
    EXPECT_EQ(downloads.fetched().size(), 1u);
    EXPECT_EQ(installedVersions(), "1\r\n1\r\n1\r\n1\r\n1\r\n");
    EXPECT_TRUE(ui.messages.empty());
}

// With no definition on the server, the fake answers 404. The run ends as DefinitionMissing, and
// no kartevo.udt is left behind.
TEST_F(UpdateCheckTest, MissingDefinitionIsReportedNotCalledComplete) {
    EXPECT_EQ(run(), UpdateCheck::Outcome::DefinitionMissing);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{texts::kDefinitionMissing}));
    EXPECT_EQ(installedVersions(), "1\r\n1\r\n1\r\n1\r\n1\r\n");
    EXPECT_FALSE(test::exists(folder / "kartevo.udt"));
    expectNoTemporaryFiles();
}

// A kartevo.udt already in the folder must not count as this run's definition. The help file is
// not replaced, and the old definition file is removed.
TEST_F(UpdateCheckTest, StaleDefinitionIsNotTakenForANewOne) {
    // Left by an earlier check; this time the server has none.
    test::writeFile(folder / "kartevo.udt", "1\r\n2\r\n1\r\n1\r\n1\r\n");
    publishSigned("kartevo.html", "new help");
    EXPECT_EQ(run(), UpdateCheck::Outcome::DefinitionMissing);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(test::readFile(folder / "kartevo.html"), "old help");
    EXPECT_EQ(installedVersions(), "1\r\n1\r\n1\r\n1\r\n1\r\n");
    EXPECT_FALSE(test::exists(folder / "kartevo.udt"));
}

TEST_F(UpdateCheckTest, FifoInPlaceOfTheVersionsIsNeitherReadNorWritten) {
    ::unlink((folder / "kartevo.ver").c_str());
    // Opening a FIFO for reading blocks until a writer appears, so the versions file here can be
    // neither read nor written without hanging.
    ASSERT_EQ(::mkfifo((folder / "kartevo.ver").c_str(), 0600), 0);
    publish("kartevo.udt", "1\r\n2\r\n1\r\n1\r\n1\r\n");
    publishSigned("kartevo.html", "new help");
    EXPECT_EQ(run(), UpdateCheck::Outcome::SomeFailed);
    // The help file is still installed; only recording its version fails. lstat then shows that
    // the FIFO was left in place.
    EXPECT_EQ(test::readFile(folder / "kartevo.html"), "new help");
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), texts::kVersionsNotWritten);
    struct stat info {};
    ASSERT_EQ(::lstat((folder / "kartevo.ver").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(UpdateCheckTest, RefusedSettingsAreToldFirst) {
    // timeout=0 is refused when the text is read, and the check reports it before its own final
    // message.
    config = UpdateConfig::fromText("key=" + publisher.publicHex() + "\ntimeout=0\n");
    config.downloadFolderUrl = "http://127.0.0.1:8080/dl/";
    publish("kartevo.udt", "1\r\n1\r\n1\r\n1\r\n1\r\n");
    EXPECT_EQ(run(), UpdateCheck::Outcome::Completed);
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0],
              "update.cfg の timeout=0 は使えません (timeout は 1～3600 秒)\n組み込みの値 15 "
              "秒で続けます");
    EXPECT_EQ(ui.messages[1], texts::kDone);
}

TEST_F(UpdateCheckTest, FailedDownloadKeepsItsInstalledFileAndVersion) {
    // The second and third lines are newer, but only readme.txt is published. readme.txt is
    // installed and the third line becomes 3, while the help file and the second line keep their
    // old values.
    publish("kartevo.udt", "1\r\n2\r\n3\r\n1\r\n1\r\n");
    publishSigned("readme.txt", "new readme");  // kartevo.html is missing on the server
    EXPECT_EQ(run(), UpdateCheck::Outcome::SomeFailed);
    EXPECT_EQ(test::readFile(folder / "kartevo.html"), "old help");
    EXPECT_EQ(test::readFile(folder / "readme.txt"), "new readme");
    EXPECT_EQ(installedVersions(), "1\r\n1\r\n3\r\n1\r\n1\r\n");  // offered again next time
    ASSERT_EQ(ui.messages.size(), 2u);
    // One message per failed file, then the summary.
    EXPECT_EQ(ui.messages[0], "kartevo.html をダウンロードできませんでした");
    EXPECT_EQ(ui.messages[1], texts::kSomeFailed);
    expectNoTemporaryFiles();
}

// spoil runs after publishSigned has stored "new" and a valid signature for it.
struct SignatureCase {
    const char* name;
    // Changes what is published for `file` after a correct signature was made for "new".
    std::function<void(std::map<std::string, std::string>&, const std::string& file)> spoil;
    bool accepted;
};

struct SignedSlot {
    const char* file;        // the name it is published and installed under
    const char* definition;  // newer in its own slot only
    const char* installedAfter;
    mode_t mode;  // once installed
};

// Every file of the definition, not only the programs: the help document is opened in a
// browser and the read-me in an editor.
class SignedFileTest : public UpdateCheckTest,
                       public ::testing::WithParamInterface<std::tuple<SignedSlot, SignatureCase>> {
};

// The expected mode is compared through mask 0777, the permission bits only. In both branches, no
// .sig file and no temporary file may remain in the folder.
TEST_P(SignedFileTest, EveryFileNeedsAValidSignature) {
    const auto& [slot, signature] = GetParam();
    const std::string file = slot.file;
    const std::string old = test::readFile(folder / file);
    publish("kartevo.udt", slot.definition);
    publishSigned(file, "new");
    signature.spoil(downloads.published, file);
    const auto outcome = run();
    if (signature.accepted) {
        EXPECT_EQ(outcome, UpdateCheck::Outcome::Completed);
        EXPECT_EQ(test::readFile(folder / file), "new");
        struct stat info {};
        ASSERT_EQ(::stat((folder / file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, slot.mode);
        EXPECT_EQ(installedVersions(), slot.installedAfter);
    } else {
        EXPECT_EQ(outcome, UpdateCheck::Outcome::SomeFailed);
        EXPECT_EQ(test::readFile(folder / file), old);
        // A rejected file leaves every version line at 1, so it is offered again.
        EXPECT_EQ(installedVersions(), "1\r\n1\r\n1\r\n1\r\n1\r\n");
        ASSERT_FALSE(ui.messages.empty());
        EXPECT_EQ(ui.messages[0],
                  file + " の署名を確認できませんでした\nこのファイルは更新しません");
    }
    EXPECT_FALSE(test::exists(folder / (file + ".sig")));
    expectNoTemporaryFiles();
}

// 3 files × 5 signature cases gives 15 tests. The tampered content differs from "new" in one byte,
// the short signature loses its last byte, and OtherKey signs the same content with a new key
// pair.
INSTANTIATE_TEST_SUITE_P(
    Signatures, SignedFileTest,
    ::testing::Combine(
        ::testing::Values(SignedSlot{"kartevo.html", "1\r\n2\r\n1\r\n1\r\n1\r\n",
                                     "1\r\n2\r\n1\r\n1\r\n1\r\n", 0644},
                          SignedSlot{"readme.txt", "1\r\n1\r\n2\r\n1\r\n1\r\n",
                                     "1\r\n1\r\n2\r\n1\r\n1\r\n", 0644},
                          SignedSlot{"kartevo", "1\r\n1\r\n1\r\n1\r\n2\r\n",
                                     "1\r\n1\r\n1\r\n1\r\n2\r\n", 0755}),
        ::testing::Values(
            SignatureCase{"Valid", [](auto&, const auto&) {}, true},
            SignatureCase{"TamperedFile", [](auto& p, const auto& f) { p[f] = "nev"; }, false},
            SignatureCase{"MissingSignature", [](auto& p, const auto& f) { p.erase(f + ".sig"); },
                          false},
            SignatureCase{"ShortSignature",
                          [](auto& p, const auto& f) { p[f + ".sig"].pop_back(); }, false},
            SignatureCase{
                "OtherKey",
                [](auto& p, const auto& f) { p[f + ".sig"] = test::KeyPair().sign("new"); },
                false})),
    [](const auto& testInfo) {
        // Test names may contain only letters, digits and underscores, so each '.' in the file
        // name becomes '_'.
        std::string name = std::get<0>(testInfo.param).file;
        for (auto& ch : name) {
            if (ch == '.') ch = '_';
        }
        return name + "_" + std::get<1>(testInfo.param).name;
    });

TEST_F(UpdateCheckTest, WithoutAPublisherKeyNothingIsReplacedAndThePersonIsToldWhy) {
    // Without a key, only the definition is fetched. Nothing is asked and nothing is replaced,
    // even though signed files are published.
    config.publisherKey.reset();
    publish("kartevo.udt", "1\r\n2\r\n2\r\n1\r\n2\r\n");
    publishSigned("kartevo.html", "new help");
    publishSigned("readme.txt", "new readme");
    publishSigned("kartevo", "new main");
    EXPECT_EQ(run(), UpdateCheck::Outcome::NoPublisherKey);
    EXPECT_EQ(downloads.fetched(), (std::vector<std::string>{"kartevo.udt"}));
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(ui.messages, (std::vector<std::string>{texts::kNoPublisherKey}));
    EXPECT_EQ(test::readFile(folder / "kartevo.html"), "old help");
    EXPECT_EQ(test::readFile(folder / "readme.txt"), "old readme");
    EXPECT_EQ(test::readFile(folder / "kartevo"), "old main");
    EXPECT_EQ(installedVersions(), "1\r\n1\r\n1\r\n1\r\n1\r\n");
}

TEST_F(UpdateCheckTest, NewUpdaterWaitsAsUnderscoreUpdate) {
    // Only the fourth line is newer, so the new file is _update.
    publish("kartevo.udt", "1\r\n1\r\n1\r\n2\r\n1\r\n");
    publishSigned("_update", "new updater");
    UpdateCheck check(folder.path(), config, {files, exchange, lock, ui}, 5000ms);
    EXPECT_EQ(check.run(), UpdateCheck::Outcome::Completed);
    EXPECT_TRUE(check.updaterReplaced());
    EXPECT_EQ(test::readFile(folder / "_update"), "new updater");
    EXPECT_EQ(ui.messages, (std::vector<std::string>{texts::kDoneWithUpdater}));
    // "update" plus seven spaces is 13 characters, the same width as "kartevo.html" plus its
    // space.
    EXPECT_EQ(ui.statuses.front(), "update       をダウンロード中 ... ");
}

TEST_F(UpdateCheckTest, RejectedUpdaterStartsNoChain) {
    // No signature is published, so the updater is rejected. No _update file appears and no chain
    // starts.
    publish("kartevo.udt", "1\r\n1\r\n1\r\n2\r\n1\r\n");
    publish("_update", "unsigned updater");
    UpdateCheck check(folder.path(), config, {files, exchange, lock, ui}, 5000ms);
    EXPECT_EQ(check.run(), UpdateCheck::Outcome::SomeFailed);
    EXPECT_FALSE(check.updaterReplaced());
    EXPECT_FALSE(test::exists(folder / "_update"));
}

struct LockCase {
    const char* name;
    LockResult lock;
    const char* definition;
    UpdateCheck::Outcome outcome;
    bool downloaded;
};

class RunningProgramTest : public UpdateCheckTest,
                           public ::testing::WithParamInterface<LockCase> {};

// downloaded means that anything beyond the definition was fetched.
TEST_P(RunningProgramTest, MainProgramMustNotRunWhileItsFilesChange) {
    const auto& c = GetParam();
    lock.result = c.lock;
    publish("kartevo.udt", c.definition);
    publishSigned("kartevo.html", "new help");
    publishSigned("kartevo", "new main");
    EXPECT_EQ(run(), c.outcome);
    EXPECT_EQ(downloads.fetched().size() > 1, c.downloaded);
    if (!c.downloaded) {
        EXPECT_EQ(installedVersions(), "1\r\n1\r\n1\r\n1\r\n1\r\n");
    }
    if (c.outcome == UpdateCheck::Outcome::ProgramRunning) {
        EXPECT_EQ(ui.messages, (std::vector<std::string>{texts::kProgramRunning}));
    }
    if (c.outcome == UpdateCheck::Outcome::LockFailed) {
        // What failed is told, not taken for a running program.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].find(texts::kLockFailed), 0u);
        EXPECT_NE(ui.messages[0].find("/run/kartevo.lock: Permission denied"), std::string::npos);
    }
}

// With the lock held elsewhere, a newer fifth line or a newer first line stops the run before any
// file download, while a newer second line alone still proceeds. A lock that cannot be made stops
// even the help-only case, with its own outcome.
INSTANTIATE_TEST_SUITE_P(
    Locks, RunningProgramTest,
    ::testing::Values(LockCase{"FreeName", LockResult::Acquired, "1\r\n2\r\n1\r\n1\r\n2\r\n",
                               UpdateCheck::Outcome::Completed, true},
                      LockCase{"RunningWithMainProgramNewer", LockResult::HeldElsewhere,
                               "1\r\n2\r\n1\r\n1\r\n2\r\n", UpdateCheck::Outcome::ProgramRunning,
                               false},
                      LockCase{"RunningWithEarlierEditionNewer", LockResult::HeldElsewhere,
                               "2\r\n2\r\n1\r\n1\r\n1\r\n", UpdateCheck::Outcome::ProgramRunning,
                               false},
                      LockCase{"RunningWithOnlyHelpNewer", LockResult::HeldElsewhere,
                               "1\r\n2\r\n1\r\n1\r\n1\r\n", UpdateCheck::Outcome::Completed, true},
                      LockCase{"NameCannotBeMade", LockResult::Failed, "1\r\n2\r\n1\r\n1\r\n1\r\n",
                               UpdateCheck::Outcome::LockFailed, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
}  // namespace kartevo::update
