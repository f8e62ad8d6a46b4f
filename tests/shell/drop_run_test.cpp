// Drops on the main window: the run on its worker thread, the save dialog, the clipboard, a
// stopped run, refused drops and odd dropped items.
#include <sys/stat.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "shell/basic_page.h"
#include "shell/list_save_dialog.h"
#include "shell/message_boxes.h"
#include "shell/progress_window.h"
#include "shell_fixture.h"

using namespace kartevo;
using namespace kartevo::test;

namespace {

// Holds the run at its first folder read until the test lets it go on.
class GatedFileSystem : public FileSystemPosix {
  public:
    // This runs on the run's worker thread. It marks that it was reached, then blocks until the
    // test thread calls open. The predicate wait also covers open arriving before the wait starts,
    // and spurious wake-ups.
    bool readFolder(int folderFd, std::vector<DirEntry>& entries) override {
        {
            std::unique_lock lock(mutex_);
            entered_ = true;
            opened_.wait(lock, [this] { return open_; });
        }
        // The lock is released before the real read, so entered and open from the test thread
        // never wait on it.
        return FileSystemPosix::readFolder(folderFd, entries);
    }
    // Polled from the test thread through QTest::qWaitFor, so the test can act at a point where
    // the run is known to be held.
    bool entered() {
        std::lock_guard lock(mutex_);
        return entered_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        // Setting the flag under the lock, then notifying, ensures the waiting thread either sees
        // the flag or receives the notification.
        open_ = true;
        opened_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool entered_ = false;
    bool open_ = false;
};

void makeTree(const TempFolder& folder, int files = 30) {
    // File i goes into sub0, sub1 or sub2 by i % 3, holds i bytes and has a modification time one
    // second later than file i-1. Sizes and times therefore differ from file to file.
    for (int i = 0; i < files; ++i)
        folder.file("tree/sub" + std::to_string(i % 3) + "/file" + std::to_string(i) + ".txt",
                    std::string(static_cast<size_t>(i), 'x'), 1700000000 + i);
    // A non-ASCII name checks that the list handles such names the same way on both paths.
    folder.file("tree/報告書.doc", "abc", 1700000000);
}

}  // namespace

// Each test builds its own ShellFixture with its own temporary folder. The save dialog and message
// boxes answer from values queued ahead, since they are asked during the run.
class DropRunTest : public QObject {
    Q_OBJECT
  private slots:
    // Clears the memory of shown messages so lastShown reflects only this test.
    void init() { MessageBoxes::forgetShown(); }

    // A dropped folder is listed through the save dialog byte for byte as the command line
    // lists it.
    void dropWritesTheListOfTheCommandLine() {
        ShellFixture f;
        makeTree(f.folder);
        // The command-line listing is written first, as the reference for the byte comparison.
        f.listByCommandLine({f.folder / "tree"}, f.folder / "by-command-line.txt");
        // The answer is queued before the drop because the run asks for the dialog while it runs.
        ListSaveDialog::setNextAnswer({f.folder / "dropped.txt", std::nullopt});
        f.drop({f.folder / "tree"});
        QVERIFY(f.window->running());
        // While a run is going, the central widget is disabled, so no setting can change under it.
        QVERIFY(!f.window->centralWidget()->isEnabled());
        const ListResult result = f.waitForRun();
        QCOMPARE(result.outcome, ListOutcome::Written);
        QVERIFY(f.window->centralWidget()->isEnabled());
        QCOMPARE(readFile(f.folder / "dropped.txt"), readFile(f.folder / "by-command-line.txt"));
        // The dialog opened in the last list folder and proposed the last list file.
        QCOMPARE(ListSaveDialog::lastRequest().folder, f.folder.path());
        // The list's folder and file are remembered.
        QCOMPARE(toUtf8(fieldText(f.record->lastOutputFile)), f.folder / "dropped.txt");
    }

    // The name chosen in the dialog is completed by the writer; the ending picks the format.
    void chosenNames_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("utf16Text");
        // "list" and "list." both get ".txt" added. A dot in a folder name, as in "a.b/list", is
        // not taken as an ending.
        QTest::newRow("no ending") << QStringLiteral("list") << QStringLiteral("list.txt") << true;
        QTest::newRow("final dot") << QStringLiteral("list.") << QStringLiteral("list.txt") << true;
        QTest::newRow("dot in folder")
            << QStringLiteral("a.b/list") << QStringLiteral("a.b/list.txt") << true;
        QTest::newRow("other ending")
            << QStringLiteral("list.doc") << QStringLiteral("list.doc") << true;
        // Only lower-case ".csv" and ".html" choose those formats. "LIST.CSV" keeps its name but
        // is written as UTF-16 text.
        QTest::newRow("capital CSV")
            << QStringLiteral("LIST.CSV") << QStringLiteral("LIST.CSV") << true;
        QTest::newRow("csv") << QStringLiteral("list.csv") << QStringLiteral("list.csv") << false;
        QTest::newRow("html") << QStringLiteral("list.html") << QStringLiteral("list.html")
                              << false;
    }
    void chosenNames() {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(bool, utf16Text);
        ShellFixture f;
        makeTree(f.folder, 3);
        // The dot-in-folder row needs this folder to exist before writing into it.
        f.folder.folder("a.b");
        ListSaveDialog::setNextAnswer({f.folder / chosen.toStdString(), std::nullopt});
        f.drop({f.folder / "tree"});
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Written);
        const std::string path = f.folder / written.toStdString();
        QVERIFY2(exists(path), path.c_str());
        const std::string bytes = readFile(path);
        // UTF-16 text starts with the little-endian byte order mark FF FE.
        QCOMPARE(bytes.substr(0, 2) == "\xFF\xFE", utf16Text);
    }

    void cancelledDialogWritesNothing() {
        ShellFixture f;
        makeTree(f.folder, 3);
        ListSaveDialog::setNextAnswer({std::nullopt, std::nullopt});
        f.drop({f.folder / "tree"});
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Declined);
        // A cancelled dialog gives Declined and leaves only the tree in the folder.
        QCOMPARE(folderNames(f.folder.path()), std::vector<std::string>{"tree"});
    }

    void declinedOverwriteWritesNothing() {
        ShellFixture f;
        makeTree(f.folder, 3);
        f.record->confirmOverwrite = 1;
        // showRecord lets the page take up the changed confirmOverwrite before the drop.
        f.window->basicPage()->showRecord();
        f.folder.file("old.txt", "old");
        ListSaveDialog::setNextAnswer({f.folder / "old.txt", std::nullopt});
        MessageBoxes::setNextAnswer(false);
        f.drop({f.folder / "tree"});
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Declined);
        QCOMPARE(MessageBoxes::lastShown()->caption, QStringLiteral("上書きしちゃうよ？"));
        QCOMPARE(readFile(f.folder / "old.txt"), std::string("old"));
    }

    void clipboardGetsTheTextListWithoutMark() {
        ShellFixture f;
        makeTree(f.folder, 3);
        f.record->saveToClipboard = 1;
        // The last list file is set to an HTML name, yet no such file must appear, because
        // clipboard output writes no file.
        setFieldText(f.record->lastOutputFile, toUtf16(f.folder / "last.html"));
        f.listByCommandLine({f.folder / "tree"}, f.folder / "expected.txt");
        f.drop({f.folder / "tree"});
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Written);
        bool hadMark = false;
        const std::u16string expected = readUtf16File(f.folder / "expected.txt", &hadMark);
        QVERIFY(hadMark);
        // Both the fixture's clipboard and the system clipboard must hold the UTF-16 list text,
        // without the byte order mark the file had.
        QCOMPARE(f.clipboard.text(), QString::fromStdU16String(expected));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdU16String(expected));
        QVERIFY(!f.clipboard.text().startsWith(QChar(0xFEFF)));
        QVERIFY(!exists(f.folder / "last.html"));
    }

    // The stop button of the progress window: the run ends and nothing is written.
    void abortWritesNothing() {
        GatedFileSystem gated;
        ShellFixture f(&gated);
        // Three hundred files make the run long enough for the progress window to show.
        makeTree(f.folder, 300);
        ListSaveDialog::setNextAnswer({f.folder / "never.txt", std::nullopt});
        f.drop({f.folder / "tree"});
        QVERIFY(QTest::qWaitFor([&] { return gated.entered(); }, 10000));
        ProgressWindow* progress = f.ui.progressWindow();
        QVERIFY(progress && progress->isVisible());
        // The window repaints while the run is held.
        QTest::qWait(120);
        QCOMPARE(progress->lastFace().lines[1], QStringLiteral("ファイル数獲得中... 0"));
        QTest::mouseClick(progress->abortButton(), Qt::LeftButton);
        // Opening the gate after the click lets the run see the stop and end as Cancelled.
        gated.open();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Cancelled);
        QVERIFY(!exists(f.folder / "never.txt"));
        // The save dialog was never asked for, so its answer is still waiting.
        ListSaveDialog::setNextAnswer({std::nullopt, std::nullopt});
    }

    void secondDropWhileRunningIsRefused() {
        GatedFileSystem gated;
        ShellFixture f(&gated);
        makeTree(f.folder, 3);
        ListSaveDialog::setNextAnswer({f.folder / "first.txt", std::nullopt});
        f.drop({f.folder / "tree"});
        QVERIFY(QTest::qWaitFor([&] { return gated.entered(); }, 10000));
        // While the first run is held, a second start returns false.
        QVERIFY(!f.window->startDropRun({f.folder / "tree"}));
        f.drop({f.folder / "tree"});
        gated.open();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Written);
        // The pause gives any refused drop time to start late. The check that no run is going, and
        // that only first.txt exists, shows it never did.
        QTest::qWait(200);
        QVERIFY(!f.window->running());
        QCOMPARE(folderNames(f.folder.path()), (std::vector<std::string>{"first.txt", "tree"}));
    }

    void dropsOfAnythingButLocalFilesAreRefused_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("web address") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a"))};
        // One non-local address refuses the whole drop, even when a local path comes with it.
        QTest::newRow("local and web") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp")),
                                                      QUrl(QStringLiteral("sftp://host/x"))};
        // An empty drop is refused too; no run starts and no progress window appears.
        QTest::newRow("nothing") << QList<QUrl>{};
    }
    void dropsOfAnythingButLocalFilesAreRefused() {
        QFETCH(QList<QUrl>, urls);
        ShellFixture f;
        f.dropUrls(urls);
        QVERIFY(!f.window->running());
        QVERIFY(!f.ui.progressWindow());
    }

    // Items that vanished, FIFOs and folders that cannot be entered end the run normally.
    void oddItems_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("vanished") << QStringLiteral("vanished");
        QTest::newRow("fifo") << QStringLiteral("fifo");
        QTest::newRow("closed folder") << QStringLiteral("closed");
        QTest::newRow("many items") << QStringLiteral("many");
    }
    void oddItems() {
        QFETCH(QString, kind);
        ShellFixture f;
        std::vector<std::string> paths;
        if (kind == QStringLiteral("vanished")) {
            paths = {f.folder / "gone"};
            // A dropped path that does not exist shows a message, and this queued answer closes
            // it.
            MessageBoxes::setNextAnswer(true);
        }
        if (kind == QStringLiteral("fifo")) {
            ::mkfifo((f.folder / "pipe").c_str(), 0600);
            paths = {f.folder / "pipe"};
        }
        if (kind == QStringLiteral("closed")) {
            f.folder.file("closed/inner.txt", "x");
            ::chmod((f.folder / "closed").c_str(), 0);
            paths = {f.folder / "closed"};
        }
        if (kind == QStringLiteral("many")) {
            for (int i = 0; i < 3000; ++i) paths.push_back(f.folder.file("m/" + std::to_string(i)));
        }
        ListSaveDialog::setNextAnswer({f.folder / "odd.txt", std::nullopt});
        f.drop(paths);
        const ListResult result = f.waitForRun();
        // The mode is restored before any QCOMPARE, which returns on failure and would skip this.
        // Otherwise the temporary folder could not be removed.
        if (kind == QStringLiteral("closed")) ::chmod((f.folder / "closed").c_str(), 0700);
        // Every odd case still ends with the list written.
        QCOMPARE(result.outcome, ListOutcome::Written);
        QVERIFY(exists(f.folder / "odd.txt"));
        if (kind == QStringLiteral("vanished"))
            QVERIFY(MessageBoxes::lastShown()->text.startsWith(
                QStringLiteral("指定されたファイルまたはフォルダが見つかりません。")));
    }

    // A date range whose start lies after its end: the message, the box cleared, nothing
    // written.
    void backwardDateRange() {
        ShellFixture f;
        makeTree(f.folder, 3);
        f.record->dateRangeEnabled = 1;
        // The start lies after the end, so the run must refuse the range.
        f.record->rangeStartDate = f.record->rangeStartTime = 1800000000;
        f.record->rangeEndDate = f.record->rangeEndTime = 1700000000;
        f.window->basicPage()->showRecord();
        MessageBoxes::setNextAnswer(true);
        ListSaveDialog::setNextAnswer({f.folder / "never.txt", std::nullopt});
        f.drop({f.folder / "tree"});
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Cancelled);
        QCOMPARE(MessageBoxes::lastShown()->text,
                 QStringLiteral("開始日付より終了日付が前になっています。"));
        // After the message, both the record and the box have the date range turned off.
        QCOMPARE(f.record->dateRangeEnabled, 0);
        QVERIFY(!f.window->basicPage()->box("dateRangeEnabled")->isChecked());
        QVERIFY(!exists(f.folder / "never.txt"));
        // The dialog was never reached, so its answer is cleared for the next test.
        ListSaveDialog::setNextAnswer({std::nullopt, std::nullopt});
    }
};

QTEST_MAIN(DropRunTest)
#include "drop_run_test.moc"
