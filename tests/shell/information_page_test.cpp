// The information page: the memory lines and their figures, the archiver lines, the title
// box tied to the menu, the support link and the start of the updater.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "shell/information_page.h"
#include "shell/main_window_pages.h"
#include "shell/message_boxes.h"
#include "shell/support_link.h"
#include "shell_fixture.h"

using namespace kartevo;
using namespace kartevo::test;

// Registers SizeOptions so it can be a QTest data column.
Q_DECLARE_METATYPE(kartevo::SizeOptions)

namespace {

// Fake starter that records the last program, its arguments and the number of calls, and returns
// works_, so a test can make the updater fail to start.
class RecordingStarter : public ProcessStarter {
  public:
    explicit RecordingStarter(bool works) : works_(works) {}
    bool start(const std::string& program, const std::vector<std::string>& args) override {
        program_ = program;
        args_ = args;
        ++calls_;
        return works_;
    }
    bool works_;
    int calls_ = 0;
    std::string program_;
    std::vector<std::string> args_;
};

}  // namespace

class InformationPageTest : public QObject {
    Q_OBJECT
  private:
    std::unique_ptr<SettingsBlock> record_;

  private slots:
    // Each test gets a default record with a fixed stamp and no box remembered from an earlier
    // test.
    void init() {
        MessageBoxes::forgetShown();
        record_ = std::make_unique<SettingsBlock>();
        restoreDefaults(*record_, 1700000000);
    }

    // Each size is FormatInfoSize's text (rounded, not cut) under the size options.
    void memoryLinesFormat_data() {
        QTest::addColumn<SizeOptions>("options");
        QTest::addColumn<MemoryFigures>("figures");
        QTest::addColumn<QString>("lines");
        // Fields in order: physical available, physical total, virtual available, virtual total.
        const MemoryFigures small{1000, 1023999, 0, 1048576};
        QTest::newRow("bytes") << SizeOptions{} << small
                               << QStringLiteral(
                                      "Memory:\r\n　　1,000B/1,023,999B\r\nVirtual:\r\n"
                                      "　　0B/1,048,576B");
        // 1000/1024 = 0.977 shows 0.98; 1023999/1024 = 999.999 rounds to 1,000.00 where a cut
        // would give 999.99; 1048576/1024 is exactly 1,024.00.
        QTest::newRow("KB rounded") << SizeOptions{true, false, false} << small
                                    << QStringLiteral(
                                           "Memory:\r\n　　0.98KB/1,000.00KB\r\n"
                                           "Virtual:\r\n　　0.00KB/1,024.00KB");
        // 1023999/1048576 = 0.977 gives 0.98, and 1000 bytes is under 0.005 MB so it shows 0.00.
        QTest::newRow("MB") << SizeOptions{false, true, false} << small
                            << QStringLiteral(
                                   "Memory:\r\n　　0.00MB/0.98MB\r\nVirtual:\r\n"
                                   "　　0.00MB/1.00MB");
        // Automatic picks the unit per size: 8 and 16 GiB show as GB, and 128 TiB less 300 MiB is
        // 127.9997 TB, which rounds to 128.00TB.
        const MemoryFigures big{8ull << 30, 16ull << 30, (128ull << 40) - (300ull << 20),
                                128ull << 40};
        QTest::newRow("automatic") << SizeOptions{false, false, true} << big
                                   << QStringLiteral(
                                          "Memory:\r\n　　8.00GB/16.00GB\r\nVirtual:\r\n"
                                          "　　128.00TB/128.00TB");
    }
    void memoryLinesFormat() {
        QFETCH(SizeOptions, options);
        QFETCH(MemoryFigures, figures);
        QFETCH(QString, lines);
        QCOMPARE(memoryLines(figures, options), lines);
    }

    void memoryFiguresFromProc_data() {
        // Inputs are meminfo-style and status-style text with kB values; the results are in bytes,
        // and the third argument of memoryFigures is the virtual total.
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<quint64>("available");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("virtualAvailable");
        // MemAvailable, not MemFree, gives the available figure, and VmSize, not VmPeak, is taken
        // from the total: 1 TiB minus 8000 × 1024.
        QTest::newRow("usual") << QByteArray(
                                      "MemTotal:       16314368 kB\nMemFree:  1 kB\n"
                                      "MemAvailable:    9876543 kB\n")
                               << QByteArray(
                                      "Name:\tkartevo\nVmPeak:\t  9000 kB\nVmSize:\t  "
                                      "8000 kB\n")
                               << quint64(9876543) * 1024 << quint64(16314368) * 1024
                               << (quint64(1) << 40) - 8000 * 1024;
        // A missing line gives 0, and no VmSize leaves the virtual available equal to the total.
        QTest::newRow("missing lines") << QByteArray("MemTotal: 1024 kB\n") << QByteArray()
                                       << quint64(0) << quint64(1024) * 1024 << (quint64(1) << 40);
        // Unreadable numbers and a name without a value count as 0, as if the line were absent.
        QTest::newRow("garbage") << QByteArray("MemTotal: lots\nMemAvailable:\n")
                                 << QByteArray("VmSize") << quint64(0) << quint64(0)
                                 << (quint64(1) << 40);
        // A name must match whole: "MemTotalX" is skipped and the later "MemTotal" line's 7 kB is
        // used.
        QTest::newRow("prefix of another name")
            << QByteArray("MemTotalX: 5 kB\nMemTotal: 7 kB\n") << QByteArray() << quint64(0)
            << quint64(7) * 1024 << (quint64(1) << 40);
        // 9999999999 kB is about 1.0e16 bytes, above the 1 TiB total, so the virtual available is
        // 0 rather than a wrapped value.
        QTest::newRow("used above the total")
            << QByteArray() << QByteArray("VmSize: 9999999999 kB\n") << quint64(0) << quint64(0)
            << quint64(0);
        // A number too long for 64 bits is read as 0.
        QTest::newRow("overflowing number")
            << QByteArray("MemTotal: 99999999999999999999999 kB\n") << QByteArray() << quint64(0)
            << quint64(0) << (quint64(1) << 40);
    }
    void memoryFiguresFromProc() {
        QFETCH(QByteArray, meminfo);
        QFETCH(QByteArray, status);
        QFETCH(quint64, available);
        QFETCH(quint64, total);
        QFETCH(quint64, virtualAvailable);
        const MemoryFigures f =
            memoryFigures(meminfo.toStdString(), status.toStdString(), quint64(1) << 40);
        QCOMPARE(quint64(f.physicalAvailable), available);
        QCOMPARE(quint64(f.physicalTotal), total);
        QCOMPARE(quint64(f.virtualAvailable), virtualAvailable);
        QCOMPARE(quint64(f.virtualTotal), quint64(1) << 40);
    }

    // Reads this process's real figures, so only relations between them are checked, not values.
    void thisProcessHasMemory() {
        const MemoryFigures f = currentMemoryFigures();
        QVERIFY(f.physicalTotal > 0);
        QVERIFY(f.physicalAvailable <= f.physicalTotal);
        QVERIFY(f.virtualAvailable > 0 && f.virtualAvailable < f.virtualTotal);
    }

    // The lines follow the figures on every tick of the one-second timer.
    void memoryLinesRefresh() {
        InformationPage page(*record_, "/nowhere");
        QCOMPARE(page.memoryTimer()->interval(), 1000);
        QVERIFY(page.memoryTimer()->isActive());
        uint64_t free = 1000;
        // The new source is used at once: the label shows its figures before any tick.
        page.setMemorySource([&free] { return MemoryFigures{free, 2000, 3000, 4000}; });
        QVERIFY(page.memoryLabel()->text().contains(QStringLiteral("1,000B/2,000B")));
        free = 1500;
        // Emits the timer's timeout directly instead of waiting a second.
        QMetaObject::invokeMethod(page.memoryTimer(), "timeout");
        QVERIFY(page.memoryLabel()->text().contains(QStringLiteral("1,500B/2,000B")));
    }

    void versionAndArchiverLines() {
        InformationPage page(*record_, "/nowhere");
        const QStringList lines = page.archiverLabel()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 9);
        // Formats libarchive cannot read show their library as missing.
        QCOMPARE(lines[5], QStringLiteral("UnGCA32.dll none"));
        QCOMPARE(lines[6], QStringLiteral("UnARJ32.dll none"));
        QCOMPARE(lines[7], QStringLiteral("BGA32.dll none"));
        bool version = false;
        for (QLabel* l : page.findChildren<QLabel*>())
            version |= l->text() == QStringLiteral("Kartevo Version 0.7 Unicode版");
        QVERIFY(version);
    }

    // The start-up box shows the inverse of noTitleAtStart and moves with the menu's mark.
    void titleBoxFollowsTheMenu() {
        // The fixture's window is used so the page and the menu share one record.
        ShellFixture f;
        InformationPage* page = f.window->pages()->informationPage();
        QAction* menuItem = f.window->menu().noTitleAtStart;
        // The default 1 shows as an unchecked box, the inverse, and a checked menu item.
        QCOMPARE(f.record->noTitleAtStart, uint16_t{1});
        QVERIFY(!page->titleBox()->isChecked());
        QVERIFY(menuItem->isChecked());
        page->titleBox()->click();
        QCOMPARE(f.record->noTitleAtStart, uint16_t{0});
        QVERIFY(!menuItem->isChecked());
        menuItem->trigger();
        QCOMPARE(f.record->noTitleAtStart, uint16_t{1});
        QVERIFY(!page->titleBox()->isChecked());
        // The two title buttons emit titleWindowRequested with false and with true, recorded in
        // click order.
        QSignalSpy titles(f.window.get(), &MainWindow::titleWindowRequested);
        page->titleButton(false)->click();
        page->titleButton(true)->click();
        QCOMPARE(titles.count(), 2);
        QCOMPARE(titles[0][0].toBool(), false);
        QCOMPARE(titles[1][0].toBool(), true);
    }

    void supportLinkTarget_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url");
        // A web address is used unchanged, a bare mail address gets "mailto:" in front, and one
        // that already has it is not prefixed again.
        QTest::newRow("web page") << QStringLiteral("http://www.kartevo.example/support/")
                                  << QStringLiteral("http://www.kartevo.example/support/");
        QTest::newRow("mail address") << QStringLiteral("help@kartevo.example")
                                      << QStringLiteral("mailto:help@kartevo.example");
        QTest::newRow("mailto already")
            << QStringLiteral("mailto:a@b.example") << QStringLiteral("mailto:a@b.example");
    }
    void supportLinkTarget() {
        QFETCH(QString, text);
        QFETCH(QString, url);
        QCOMPARE(SupportLink::target(text), QUrl(url));
    }

    void supportLinkLooksAndOpens() {
        InformationPage page(*record_, "/nowhere");
        page.show();
        SupportLink* link = page.supportLink();
        // At rest the link is underlined with a hand cursor and shows blue; entering turns it
        // orange and leaving returns it to blue.
        QVERIFY(link->font().underline());
        QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(link, &enter);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(255, 128, 0));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(link, &leave);
        QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QList<QUrl> opened;
        // The opener replaces the real opening, so the click only records the URL, which must be
        // kSupportPage.
        link->setOpener([&opened](const QUrl& u) { opened << u; });
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(opened, QList<QUrl>{QUrl(QString::fromLatin1(InformationPage::kSupportPage))});
    }

    // Yes starts "update list" from the program folder and asks the program to end; No
    // starts nothing; an updater that cannot start is reported and the program stays.
    void updateButton_data() {
        // yes answers the question, starts is what the fake returns, calls is the expected number
        // of start calls, and ends the expected number of updaterStarted signals.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("ends");
        // The starter would work here but is never called after No.
        QTest::newRow("no") << false << true << 0 << 0;
        QTest::newRow("yes") << true << true << 1 << 1;
        // A failed start is called once but emits nothing.
        QTest::newRow("yes, updater missing") << true << false << 1 << 0;
    }
    void updateButton() {
        QFETCH(bool, yes);
        QFETCH(bool, starts);
        QFETCH(int, calls);
        QFETCH(int, ends);
        InformationPage page(*record_, "/opt/kartevo");
        RecordingStarter starter(starts);
        page.setProcessStarter(&starter);
        QSignalSpy ended(&page, &InformationPage::updaterStarted);
        MessageBoxes::setNextAnswer(yes);
        // The report of a failed start is a box of its own: closed as soon as it shows.
        QTimer closer;
        // Every 20 ms any modal box is closed, so the failure report cannot hold up the click.
        connect(&closer, &QTimer::timeout, &closer, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        closer.start(20);
        page.updateButton()->click();
        // The last box is the failure report, with the program's full path, in the failing row,
        // and the question in the other rows.
        const QString shown = MessageBoxes::lastShown()->text;
        if (yes && !starts)
            QCOMPARE(shown,
                     QStringLiteral("Kartevo Updateを起動できませんでした。\n/opt/kartevo/update"));
        else
            QCOMPARE(shown, QStringLiteral("オンラインアップデートによる更新を行いますか？"));
        QCOMPARE(starter.calls_, calls);
        QCOMPARE(ended.count(), ends);
        if (calls) {
            // The program is the folder given to the page followed by "/update", with the single
            // argument "list".
            QCOMPARE(starter.program_, std::string("/opt/kartevo/update"));
            QCOMPARE(starter.args_, std::vector<std::string>{"list"});
        }
    }

    // The real starter: a program that does not exist is not reported as started.
    void missingUpdaterIsNotStarted() {
        // The real starter returns false when the program file does not exist.
        ProcessStarterSpawn spawn;
        QVERIFY(!spawn.start("/nonexistent/kartevo/update", {"list"}));
    }
};

QTEST_MAIN(InformationPageTest)
#include "information_page_test.moc"
