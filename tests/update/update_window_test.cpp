// The updater window on the offscreen platform: its controls and texts, the start of the
// check in "list" mode, and a whole check against a real HTTP server with answered boxes.
#include <sys/socket.h>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include "update/about_dialog.h"
#include "update/link_label.h"
#include "update/update_texts.h"
#include "update/update_window.h"
#include "update_test_support.h"

using namespace kartevo;
using namespace kartevo::update;

namespace {

// Answers boxes without showing them. Each message is kept as "caption|text", and each question's
// text is kept and answered with answer, so a test can check exactly which boxes appeared and in
// what order.
class ScriptedPrompter : public Prompter {
  public:
    void message(QWidget*, const QString& text, const QString& caption, MessageIcon) override {
        messages << caption + "|" + text;
    }
    bool question(QWidget*, const QString& text, const QString&) override {
        questions << text;
        return answer;
    }
    bool answer = true;
    QStringList messages;
    QStringList questions;
};

// Always reports the lock as acquired, so the window never sees another running instance.
class FakeLock : public InstanceLock {
  public:
    LockResult acquire() override { return LockResult::Acquired; }
    std::string failure() const override { return ""; }
};

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

class UpdateWindowTest : public QObject {
    Q_OBJECT

  private:
    // Recreated in init for every test, so each test starts with fresh prog and dl folders;
    // replacing it runs the previous TempDir's destructor, which deletes the old tree.
    std::unique_ptr<test::TempDir> root_;
    std::string prog_;
    std::string dl_;
    FileOpsPosix files_;
    FakeLock lock_;
    ScriptedPrompter prompter_;
    // One key pair serves the whole test object. makeWindow puts its public key into the config,
    // so files signed with sign() verify.
    test::KeyPair publisher_;

    // Builds a window on the current folders with a one-second network timeout, which keeps
    // failing or stalled checks short. In list mode the check starts when the window is shown, as
    // the tests below expect.
    std::unique_ptr<UpdateWindow> makeWindow(const std::string& url, bool listMode) {
        UpdateConfig config;
        config.downloadFolderUrl = url;
        config.timeoutSeconds = 1;
        config.publisherKey = publisher_.publicKey;
        return std::make_unique<UpdateWindow>(
            prog_, config, UpdateWindow::Services{files_, lock_, prompter_}, listMode);
    }
    template <typename T>
    T* control(QWidget* window, const char* name) {
        return window->findChild<T*>(name);
    }

  private slots:
    void init() {
        root_ = std::make_unique<test::TempDir>();
        prog_ = *root_ / "prog";
        dl_ = *root_ / "dl";
        ::mkdir(prog_.c_str(), 0755);
        ::mkdir(dl_.c_str(), 0755);
        // Writes the installed version file. The tests expect its 10000 to appear in the label as
        // Ver 1.00 .00, and they expect the 10001 served later to count as newer.
        test::writeFile(prog_ + "/kartevo.ver", "1\r\n10000\r\n\r\n1\r\n1\r\n");
        test::writeFile(prog_ + "/kartevo.html", "old help");
        // Reset so that messages and questions from an earlier test do not carry over.
        prompter_ = ScriptedPrompter();
    }

    void controlsAndTexts() {
        // Nothing listens on loopback port 1, and without list mode no check starts, so only the
        // window's initial state is examined.
        auto window = makeWindow("http://127.0.0.1:1/", false);
        QCOMPARE(window->windowTitle(), utf8("Kartevo Updateプログラム Ver 0.1"));
        auto* check = control<QPushButton>(window.get(), "checkButton");
        auto* close = control<QPushButton>(window.get(), "closeButton");
        QVERIFY(check && close);
        QCOMPARE(check->text(), utf8("アップデートチェック"));
        QVERIFY(check->isDefault());
        QCOMPARE(close->text(), utf8("終了"));
        QCOMPARE(check->toolTip(), utf8(texts::kCheckTip));
        QCOMPARE(close->toolTip(), utf8("アップデートプログラムを終了します"));
        QCOMPARE(check->toolTipDuration(), 10000);
        QCOMPARE(control<QProgressBar>(window.get(), "progressBar")->maximum(), 10000);
        QCOMPARE(control<QLabel>(window.get(), "percentLabel")->text(), QString("  0%"));
        QCOMPARE(control<QLabel>(window.get(), "versionLines")->text(),
                 utf8("kartevo.html Ver 1.00 .00 \nreadme.txt   Ver x.xxx.xx \n"
                      "update       Ver 0.00 .01 \nkartevo      Ver 0.00 .01 \n"));
        window->show();
        // These controls exist but must stay hidden after show.
        for (const char* hidden : {"headerView", "bodyView", "logList", "busyView", "unusedEdit",
                                   "saveButton", "cancelButton"}) {
            auto* widget = control<QWidget>(window.get(), hidden);
            QVERIFY2(widget && !widget->isVisible(), hidden);
        }
        QCOMPARE(control<QPushButton>(window.get(), "cancelButton")->text(), utf8("ｷｬﾝｾﾙ"));
        QCOMPARE(window->actions().size(), 1);
        QCOMPARE(window->actions()[0]->text(), utf8("Update のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        // QTRY_COMPARE lets the text appear only after pending events have been processed.
        QTRY_COMPARE(control<QLineEdit>(window.get(), "busyView")->text(), QString("stf=0"));
        QVERIFY(prompter_.messages.isEmpty());  // no check without a click
    }

    void aboutBoxLink() {
        AboutDialog about;
        auto* ok = about.findChild<QPushButton*>("ok");
        QVERIFY(ok);
        QCOMPARE(ok->toolTip(), utf8("閉じる"));
        QCOMPARE(LinkLabel::target("someone@example.org"), QString("mailto:someone@example.org"));
        QCOMPARE(LinkLabel::target("http://www.kartevo.example/"),
                 QString("http://www.kartevo.example/"));
    }

    // The served kartevo.udt is newer than the installed version file, and kartevo.html comes with
    // a signature made by the configured publisher key. The check should therefore ask once,
    // install the help file and report success, with both buttons disabled while it runs.
    void listModeChecksAtOnceAgainstARealServer() {
        test::FolderServer server(dl_);
        test::writeFile(dl_ + "/kartevo.udt", "1\r\n10001\r\n\r\n1\r\n1\r\n");
        test::writeFile(dl_ + "/kartevo.html", "new help");
        test::writeFile(dl_ + "/kartevo.html.sig", publisher_.sign("new help"));
        auto window = makeWindow(server.url(), true);
        auto* check = control<QPushButton>(window.get(), "checkButton");
        auto* close = control<QPushButton>(window.get(), "closeButton");
        window->show();
        QVERIFY(!check->isEnabled());
        QVERIFY(!close->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(check->isEnabled(), 10000);
        QVERIFY(close->isEnabled());
        QCOMPARE(prompter_.questions, QStringList{utf8(texts::kAskUpdate)});
        QCOMPARE(prompter_.messages, QStringList{utf8("Update|更新を完了しました")});
        QCOMPARE(QString::fromStdString(test::readFile(prog_ + "/kartevo.html")),
                 QString("new help"));
        // Only the help file changed, so the updater is not marked as replaced.
        QVERIFY(!window->session().updaterReplaced());
        QCOMPARE(control<QLabel>(window.get(), "versionLines")->text().section('\n', 0, 0),
                 utf8("kartevo.html Ver 1.00 .01 1.00 .01"));
        QCOMPARE(control<QLabel>(window.get(), "statusLabel")->text(), QString());
        QTRY_COMPARE(control<QLabel>(window.get(), "percentLabel")->text(), QString("100%"));
        auto* log = control<QListWidget>(window.get(), "logList");
        QTRY_VERIFY(!log->findItems("Connect Success", Qt::MatchExactly).isEmpty());
        // The first log line is expected to name the network backend.
        QCOMPARE(log->item(0)->text(), QString("POSIX sockets Running"));
    }

    void clickStartsTheCheck() {
        auto window = makeWindow("http://127.0.0.1:1/", false);  // nothing listens there
        window->show();
        auto* check = control<QPushButton>(window.get(), "checkButton");
        QVERIFY(check->isEnabled());
        // The click disables the button at once. The connection then fails, leaving one error box
        // that names kartevo.udt and leaving the installed help untouched.
        QTest::mouseClick(check, Qt::LeftButton);
        QVERIFY(!check->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(check->isEnabled(), 10000);
        QCOMPARE(prompter_.messages.size(), 1);
        QVERIFY(prompter_.messages[0].contains(utf8("kartevo.udt")));
        QCOMPARE(QString::fromStdString(test::readFile(prog_ + "/kartevo.html")),
                 QString("old help"));
    }

    void closingDuringACheckWaitsForIt() {
        // The peer promises a 10-byte body, sends one byte, then keeps the socket open until the
        // client closes it, so the check stalls until the one-second timeout ends it.
        test::ScriptedServer server([](int fd) {
            test::ScriptedServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n1");
            char byte = 0;
            while (::recv(fd, &byte, 1, 0) > 0) {
            }
        });
        auto window = makeWindow(server.url("/"), true);
        window->show();
        QVERIFY(!window->close());  // refused while the check runs
        QVERIFY(window->isVisible());
        // Once the check has given up, the close button is enabled again and close succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(control<QPushButton>(window.get(), "closeButton")->isEnabled(),
                                 10000);
        QVERIFY(window->close());
    }
};

QTEST_MAIN(UpdateWindowTest)
#include "update_window_test.moc"
