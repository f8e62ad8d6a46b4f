// The title window: its shape from the key colour, the fade steps on a test timer, the two
// modes, hiding, and pictures that cannot be used.
#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <memory>

#include "shell/title_picture.h"
#include "shell/title_window.h"
#include "support/test_support.h"

using namespace kartevo;

namespace {

// A timer the test steps itself.
class ManualTimer : public TitleTimer {
  public:
    // Only records the interval and the running flag; nothing ticks, and tests call step()
    // themselves.
    void start(int intervalMs) override {
        interval = intervalMs;
        running = true;
    }
    void stop() override { running = false; }
    bool active() const override { return running; }
    int interval = 0;
    bool running = false;
};

// A picture from rows of characters: '.' the key colour (taken from the top-left pixel, so
// every picture starts with '.'), '#' red, 'o' blue.
QImage pictureOf(const QStringList& rows) {
    // The width comes from the first row, so every row must have the same length.
    QImage image(int(rows.front().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < rows.size(); ++y)
        for (int x = 0; x < rows[y].size(); ++x) {
            const QChar c = rows[y][x];
            // Any character other than '.' and '#' gives blue, not only 'o'.
            image.setPixel(x, y,
                           c == u'.'   ? qRgb(255, 0, 255)
                           : c == u'#' ? qRgb(255, 0, 0)
                                       : qRgb(0, 0, 255));
        }
    return image;
}

// Same area, whichever rectangles make it up.
bool sameArea(const QRegion& a, const QRegion& b) {
    // The symmetric difference is empty only when both regions cover the same points.
    return (a ^ b).isEmpty();
}

// Encodes the image as a BMP in memory, for writing picture files in pictureFiles_data.
QByteArray bitmapBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

struct Title {
    // By default the path names no file, so the window falls back to the built-in picture.
    explicit Title(const QString& picture = QStringLiteral("/nonexistent/title_.bmp")) {
        auto manual = std::make_unique<ManualTimer>();
        timer = manual.get();
        window = std::make_unique<TitleWindow>(picture, std::move(manual));
        // With translucency on, windowOpacity follows the fade; one test turns it off.
        window->setTranslucencyAvailable(true);
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) window->step();
    }
    ManualTimer* timer;
    std::unique_ptr<TitleWindow> window;
};

}  // namespace

class TitleWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void region_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<QRect>>("rects");
        // Each non-key run in a row becomes a rectangle: "..##.." gives x 2, width 2.
        QTest::newRow("one run inside")
            << QStringList{QStringLiteral("..##..")} << QList<QRect>{QRect(2, 0, 2, 1)};
        QTest::newRow("two runs, other colours count alike")
            << QStringList{QStringLiteral(".#o..o.")}
            << QList<QRect>{QRect(1, 0, 2, 1), QRect(5, 0, 1, 1)};
        QTest::newRow("a run touching the right edge is kept")
            << QStringList{QStringLiteral("...###"), QStringLiteral(".#...#")}
            << QList<QRect>{QRect(3, 0, 3, 1), QRect(1, 1, 1, 1), QRect(5, 1, 1, 1)};
        QTest::newRow("key colour only")
            << QStringList{QStringLiteral("...."), QStringLiteral("....")} << QList<QRect>{};
        // The two equal rows may merge into one rectangle two high; sameArea makes the test blind
        // to how rectangles are split.
        QTest::newRow("rows below each other")
            << QStringList{QStringLiteral(".##."), QStringLiteral(".##."), QStringLiteral("#...")}
            << QList<QRect>{QRect(1, 0, 2, 2), QRect(0, 2, 1, 1)};
    }
    void region() {
        QFETCH(QStringList, rows);
        QFETCH(QList<QRect>, rects);
        QRegion expected;
        for (const QRect& r : rects) expected += r;
        QVERIFY(sameArea(titleRegion(pictureOf(rows)), expected));
        // The point moves the whole shape by the offset.
        QVERIFY(sameArea(titleRegion(pictureOf(rows), QPoint(2, 3)), expected.translated(2, 3)));
    }

    void fadeTable_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("opacity");  // -1: unchanged
        // Steps 1 to 16 rise by 16 each, and step 16 reaches 256, kept at 255. Steps 17 to 45
        // change nothing (-1). From 46 the value falls by 16: step 50 gives 255 - 4*16 = 191, step
        // 61 gives 15, and step 62 reaches 0 and stays there.
        const int table[][2] = {{1, 16},   {2, 32},   {15, 240}, {16, 255}, {17, -1}, {45, -1},
                                {46, 255}, {50, 191}, {61, 15},  {62, 0},   {69, 0},  {70, 0}};
        for (const auto& row : table)
            QTest::newRow(qPrintable(QString::number(row[0]))) << row[0] << row[1];
    }
    void fadeTable() {
        QFETCH(int, step);
        QFETCH(int, opacity);
        const auto value = titleOpacityAtStep(step);
        // A step that changes nothing gives an empty optional, read here as -1.
        QCOMPARE(value.value_or(-1), opacity);
    }

    // 16 at 0.1 s, 255 at 1.6 s until 4.6 s, 0 at 6.2 s, hidden at 7.0 s.
    void fadingShowRunsTheWholeSequence() {
        Title t;
        t.window->showTitle(false);
        QVERIFY(t.window->isVisible());
        QVERIFY(t.timer->running);
        // At 100 ms per step, step n falls at n tenths of a second: 1 + 15 steps give step 16 (1.6
        // s), +30 give 46, +16 give 62, +7 give 69, still visible, and one more gives 70, hidden.
        QCOMPARE(t.timer->interval, 100);
        QCOMPARE(t.window->opacity(), 0);
        t.steps(1);
        QCOMPARE(t.window->opacity(), 16);
        // The window opacity is the 0–255 value divided by 255.
        QCOMPARE(t.window->windowOpacity(), 16 / 255.0);
        t.steps(15);
        QCOMPARE(t.window->opacity(), 255);
        t.steps(30);  // step 46
        QCOMPARE(t.window->opacity(), 255);
        t.steps(16);  // step 62
        QCOMPARE(t.window->opacity(), 0);
        t.steps(7);
        QVERIFY(t.window->isVisible());
        t.steps(1);  // step 70
        QVERIFY(!t.window->isVisible());
        QVERIFY(!t.timer->running);
    }

    void showingAgainRestartsFromStepZero() {
        Title t;
        t.window->showTitle(false);
        t.steps(30);
        // Showing again mid-fade, at step 30, resets the step count rather than going on.
        t.window->showTitle(false);
        QCOMPARE(t.window->fadeStep(), 0);
        t.steps(1);
        QCOMPARE(t.window->opacity(), 16);
    }

    void stayingShowIsFullAndOffersClose() {
        Title t;
        // The staying mode shows at full opacity with no timer running.
        t.window->showTitle(true);
        QCOMPARE(t.window->opacity(), 255);
        QVERIFY(!t.timer->running);
        QMenu* menu = t.window->menuFor(QPoint(5, 5), false);
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 1);
        QCOMPARE(menu->actions().front()->text(), QStringLiteral("閉じる"));
        menu->actions().front()->trigger();
        QVERIFY(!t.window->isVisible());
        // Shown to close by itself, a right click offers nothing.
        t.window->showTitle(false);
        QVERIFY(!t.window->menuFor(QPoint(5, 5), false));
    }

    void doubleClickHides() {
        Title t;
        t.window->showTitle(false);
        QVERIFY(QTest::qWaitForWindowExposed(t.window.get()));
        // The click point is taken from the mask's bounding box, where the shape is.
        const QPoint inside = t.window->mask().boundingRect().center();
        QTest::mouseDClick(t.window.get(), Qt::LeftButton, {}, inside);
        QVERIFY(!t.window->isVisible());
        QVERIFY(!t.timer->running);
    }

    void windowKindAndShape() {
        Title t;
        t.window->showTitle(false);
        const Qt::WindowFlags flags = t.window->windowFlags();
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(!t.window->testAttribute(Qt::WA_QuitOnClose));
        QCOMPARE(t.window->size(), t.window->picture().size());
        QCOMPARE(t.window->mask(), titleRegion(t.window->picture()));
        QVERIFY(!t.window->mask().isEmpty());
        // The key-coloured top-left pixel is cut out of the window's shape.
        QVERIFY(!t.window->mask().contains(QPoint(0, 0)));
    }

    void withoutTranslucencyThePictureShowsWithoutFading() {
        Title t;
        t.window->setTranslucencyAvailable(false);
        t.window->showTitle(false);
        t.steps(3);
        // Without translucency the steps still count (3 steps give 48), but the window stays fully
        // opaque. 3 + 67 steps make 70, which hides it.
        QCOMPARE(t.window->opacity(), 48);
        QCOMPARE(t.window->windowOpacity(), 1.0);
        t.steps(67);
        QVERIFY(!t.window->isVisible());
    }

    // A usable title_.bmp is shown at its size; anything else gives the built-in picture.
    void pictureFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("used");
        const QByteArray good = bitmapBytes(
            pictureOf({QStringLiteral(".##."), QStringLiteral("####"), QStringLiteral(".##.")}));
        QTest::newRow("sound bitmap") << good << true;
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray("") << false;
        // Cut inside the pixel data, then inside the header, so the file ends early.
        QTest::newRow("cut in the pixels") << good.left(good.size() - 10) << false;
        QTest::newRow("cut in the header") << good.left(20) << false;
        QTest::newRow("not a bitmap")
            << QByteArray("\x89PNG\r\n\x1a\n and more text than a header", 40) << false;
        QByteArray huge = good;
        const qint32 side = 100000;
        // A BMP keeps its width at byte 18 and its height at byte 22; both are set to 100000 here.
        std::memcpy(huge.data() + 18, &side, 4);
        std::memcpy(huge.data() + 22, &side, 4);
        QTest::newRow("huge size in the header") << huge << false;
        QByteArray zero = good;
        // Clears the 8 bytes of width and height.
        std::memset(zero.data() + 18, 0, 8);
        QTest::newRow("zero size in the header") << zero << false;
    }
    void pictureFiles() {
        QFETCH(QByteArray, content);
        QFETCH(bool, used);
        test::TempFolder folder;
        const QString path = QString::fromStdString(folder / "title_.bmp");
        // A null array writes no file ("missing"), while QByteArray("") is non-null, so "empty"
        // writes a zero-length file.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        Title t(path);
        t.window->showTitle(true);
        if (used) {
            QCOMPARE(t.window->picture().size(), QSize(4, 3));
            // Rows of the 4 by 3 picture: x 1–2, then all four, then x 1–2 again.
            QVERIFY(sameArea(t.window->mask(),
                             QRegion(1, 0, 2, 1) + QRegion(0, 1, 4, 1) + QRegion(1, 2, 2, 1)));
        } else {
            QCOMPARE(t.window->picture(), builtInTitlePicture());
        }
    }

    void builtInPictureHasAKeyColouredCorner() {
        const QImage picture = builtInTitlePicture();
        // Checks that the built-in picture is larger than the 4 by 3 test picture, with its corner
        // outside the shape and its centre inside.
        QVERIFY(picture.width() > 100 && picture.height() > 50);
        const QRegion shape = titleRegion(picture);
        QVERIFY(!shape.contains(QPoint(0, 0)));
        QVERIFY(shape.contains(QPoint(picture.width() / 2, picture.height() / 2)));
    }
};

QTEST_MAIN(TitleWindowTest)
#include "title_window_test.moc"
