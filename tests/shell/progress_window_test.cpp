// The progress window: its three lines while counting and storing, the bar, the face, the
// moment it closes and its stop button.
#include <QPushButton>
#include <QTest>

#include "shell/progress_texts.h"
#include "shell/progress_window.h"

using namespace kartevo;

class ProgressWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void lines_data() {
        QTest::addColumn<uint>("count");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("md5");
        QTest::addColumn<QString>("line1");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<int>("bar");
        QTest::newRow("counting") << 12u << 0 << false << QString()
                                  << QStringLiteral("ファイル数獲得中... 12") << 0;
        QTest::newRow("counting with md5")
            << 12u << 0 << true << QString() << QStringLiteral("ファイル数獲得中... 12") << 0;
        // The share is count over expected minus one: 5/(11−1) gives 50.00%, which is 125 of the
        // bar's 250 pixels.
        QTest::newRow("storing") << 5u << 11 << false << QString()
                                 << QStringLiteral("処理中 50.00% (5/11)") << 125;
        QTest::newRow("storing with md5")
            << 5u << 11 << true << QStringLiteral("処理中 50.00% (5/11)")
            << QStringLiteral("digest 3/9") << 125;
        // With one entry the divisor is 1−1 = 0, and this case is shown as 100% with a full bar.
        QTest::newRow("one entry")
            << 0u << 1 << false << QString() << QStringLiteral("処理中 100.00% (0/1)") << 250;
        QTest::newRow("last entry") << 100u << 101 << false << QString()
                                    << QStringLiteral("処理中 100.00% (100/101)") << 250;
        // 1/1000 gives 0.10%, and 0.25 pixels of bar rounds down to nothing.
        QTest::newRow("small share")
            << 1u << 1001 << false << QString() << QStringLiteral("処理中 0.10% (1/1001)") << 0;
    }
    void lines() {
        QFETCH(uint, count);
        QFETCH(int, expected);
        QFETCH(bool, md5);
        QFETCH(QString, line1);
        QFETCH(QString, line2);
        QFETCH(int, bar);
        ProgressView view;
        view.entryCount = count;
        view.expectedCount = expected;
        view.digestProgressText = u"digest 3/9";
        view.statusText = u"archive.zip";
        const ProgressFace face = progressFace(view, md5);
        QCOMPARE(face.lines[0], line1);
        QCOMPARE(face.lines[1], line2);
        QCOMPARE(face.lines[2], QStringLiteral("archive.zip"));
        QCOMPARE(face.barWidth, bar);
    }

    void faceIsDrawnWithTheRampAndClosesAtTheLastEntry() {
        ProgressView view;
        view.entryCount = 50;
        view.expectedCount = 101;
        bool ended = false;
        // The window polls the two functions for the current view and for whether the passes have
        // ended. Changing view or ended later shows up on the next poll.
        ProgressWindow window({[&] { return view; }, [&] { return ended; }, false}, nullptr);
        window.show();
        QCOMPARE(window.face().size(), QSize(238, 48));
        // Half done: the bar covers 125 pixels in the ramp's colours, the rest is black.
        QCOMPARE(window.face().pixelColor(10, 47), QColor(5, 98, 20));
        QCOMPARE(window.face().pixelColor(120, 47), QColor(60, 70, 130));
        QCOMPARE(window.face().pixelColor(200, 47), QColor(Qt::black));
        // White text with its shadows on line 2.
        bool white = false;
        for (int x = 5; x < 200 && !white; ++x)
            for (int y = 16; y < 32 && !white; ++y)
                white = window.face().pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);
        QVERIFY(window.isVisible());
        // 100 of 101 is the last entry, so the window closes on its own; QTRY_VERIFY keeps polling
        // until it does.
        view.entryCount = 100;
        QTRY_VERIFY(!window.isVisible());
    }

    void closesWhenThePassesEnd() {
        bool ended = false;
        ProgressWindow window({[] { return ProgressView{}; }, [&] { return ended; }, false},
                              nullptr);
        window.show();
        // After a short wait the window is still open while ended stays false.
        QTest::qWait(60);
        QVERIFY(window.isVisible());
        ended = true;
        QTRY_VERIFY(!window.isVisible());
    }

    void stopButton() {
        ProgressWindow window({[] { return ProgressView{}; }, [] { return false; }, false},
                              nullptr);
        window.show();
        int stops = 0;
        connect(&window, &ProgressWindow::abortClicked, this, [&] { ++stops; });
        QCOMPARE(window.abortButton()->text(), QStringLiteral("中止"));
        // A click emits abortClicked exactly once and also hides the window.
        QTest::mouseClick(window.abortButton(), Qt::LeftButton);
        QCOMPARE(stops, 1);
        QVERIFY(!window.isVisible());
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(!window.acceptDrops());
    }

    void fontIsFixedPitchJapanese() {
        const QFontInfo info(progressFont());
        QCOMPARE(info.pixelSize(), 16);
        // A family name containing "Mono" is accepted when the font does not report fixed pitch,
        // and the family is printed if the check fails.
        QVERIFY2(info.fixedPitch() || info.family().contains(QStringLiteral("Mono")),
                 qPrintable(info.family()));
    }
};

QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
