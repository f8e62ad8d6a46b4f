// The main window: title, modes and their sizes, menus, topmost and translucency, ending.
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "shell/basic_page.h"
#include "shell_fixture.h"

using namespace kartevo;
using namespace kartevo::test;

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    // A fresh fixture shows profile 0 in the title and five tabs, and the first tab is the basic
    // page.
    void titleAndTabs() {
        ShellFixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("Kartevo Ver 0.7 Unicode版 [0:無題]"));
        QCOMPARE(f.window->tabs()->count(), 5);
        QCOMPARE(f.window->tabs()->tabText(0), QStringLiteral("基本(出力設定)"));
        QCOMPARE(f.window->tabs()->tabText(4), QStringLiteral("情報表示"));
        QCOMPARE(f.window->tabs()->widget(0), f.window->basicPage());
    }

    // Each mode ends 5 pixels right of and 7 pixels below its 終了 button.
    void modeSizes_data() {
        QTest::addColumn<bool>("expanded");
        QTest::newRow("expanded") << true;
        QTest::newRow("compact") << false;
    }
    void modeSizes() {
        QFETCH(bool, expanded);
        ShellFixture f;
        // The window starts expanded; one click makes it compact, and state.expanded and the
        // button's arrow follow.
        if (!expanded) QTest::mouseClick(f.window->modeButton(), Qt::LeftButton);
        QCOMPARE(f.window->expanded(), expanded);
        QCOMPARE(f.state.expanded, expanded ? 1 : 0);
        QCOMPARE(f.window->modeButton()->text(),
                 expanded ? QStringLiteral("▲") : QStringLiteral("▼"));
        QCOMPARE(f.window->tabs()->isVisible(), expanded);
        const QRect exit = f.window->exitButton()->geometry();
        QVERIFY(f.window->exitButton()->isVisible());
        // Example: an exit button with right() 299 and bottom() 199 gives an inner size of 305 ×
        // 207.
        QCOMPARE(f.window->innerSize(), QSize(exit.right() + 1 + 5, exit.bottom() + 1 + 7));
        // Every control fits inside.
        for (auto* w :
             f.window->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible())
                QVERIFY2(QRect(QPoint(0, 0), f.window->innerSize()).contains(w->geometry()),
                         w->metaObject()->className());
    }

    void compactIsSmallerAndTogglesBack() {
        ShellFixture f;
        // Two clicks must bring back exactly the expanded size.
        const QSize expanded = f.window->size();
        QTest::mouseClick(f.window->modeButton(), Qt::LeftButton);
        QVERIFY(f.window->width() < expanded.width());
        QVERIFY(f.window->height() < expanded.height());
        QTest::mouseClick(f.window->modeButton(), Qt::LeftButton);
        QCOMPARE(f.window->size(), expanded);
    }

    // In compact mode "情報表示(&I)" only selects the tab; "▼" then shows it.
    void tabChosenInCompactModeShowsWhenExpanded() {
        ShellFixture f;
        QTest::mouseClick(f.window->modeButton(), Qt::LeftButton);
        // In compact mode selecting a tab changes the current index without showing the tabs;
        // version afterwards leaves index 4.
        f.window->menu().selectTab[4]->trigger();
        QVERIFY(!f.window->tabs()->isVisible());
        QTest::mouseClick(f.window->modeButton(), Qt::LeftButton);
        QVERIFY(f.window->tabs()->isVisible());
        QCOMPARE(f.window->tabs()->currentIndex(), 4);
        f.window->menu().version->trigger();
        QCOMPARE(f.window->tabs()->currentIndex(), 4);
        f.window->menu().selectTab[0]->trigger();
        QCOMPARE(f.window->tabs()->currentIndex(), 0);
    }

    void menuCheckMarksFlipTheirValues() {
        ShellFixture f;
        const MainMenu& m = f.window->menu();
        // saveTabPosition starts off; confirmSaveOnChange is checked against its mark rather than
        // a fixed value, so it holds from either starting state.
        QVERIFY(!m.saveTabPosition->isChecked());
        m.saveTabPosition->trigger();
        QCOMPARE(f.state.saveTabPosition, 1);
        m.saveDrivePosition->trigger();
        QCOMPARE(f.state.saveDrivePosition, 1);
        m.confirmSaveOnChange->trigger();
        QCOMPARE(f.state.confirmSaveOnChange, m.confirmSaveOnChange->isChecked() ? 1 : 0);
        const int title = f.record->noTitleAtStart;
        m.noTitleAtStart->trigger();
        QCOMPARE(static_cast<int>(f.record->noTitleAtStart), title ? 0 : 1);
        // An immediately called lambda collects the menu bar's titles in order.
        const QStringList menus = [&] {
            QStringList t;
            for (QAction* a : f.window->menuBar()->actions()) t << a->text();
            return t;
        }();
        QCOMPARE(menus, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("設定(&O)"),
                                     QStringLiteral("表示(&V)"), QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
    }

    void topmostUnlessNotTopmost() {
        ShellFixture f;
        // The fixture's record leaves the window topmost and fully opaque.
        QVERIFY(f.window->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(f.window->windowOpacity(), 1.0);
    }

    void ordinaryAndTranslucentWhenAsked() {
        // The options take effect when the window is made, as at the next start.
        SettingsBlock record{};
        restoreDefaults(record, 0);
        record.notTopmost = 1;
        record.translucentWindow = 1;
        AppState state{};
        state.windowLeft = AppState::kNoWindowPlace;
        ClipboardKeeper clipboard("/nonexistent");
        ShellInteraction ui(clipboard);
        FileSystemPosix fs;
        VolumesLinux volumes;
        SystemClock clock;
        ListWorker worker(fs, volumes, ui, clock, nullptr);
        MainWindow window({record, state, ui, worker, "/tmp", QStringLiteral("x")});
        QVERIFY(!(window.windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(qAbs(window.windowOpacity() - 200.0 / 255.0) < 0.01);
    }

    void savedCompactModeAndPlaceAreRestored() {
        ShellFixture f;
        f.state.expanded = 0;
        f.state.windowLeft = 33;
        f.state.windowTop = 44;
        // restorePlace(false) applies the stored mode and place to a window that already exists.
        f.window->restorePlace(false);
        QCOMPARE(f.window->modeButton()->text(), QStringLiteral("▼"));
        QCOMPARE(f.window->pos(), QPoint(33, 44));
    }

    // Enter, Esc and the 終了 buttons end the window, storing its place, mode and tab.
    void endingStoresThePlace_data() {
        // how picks the way of ending: 0 Esc, 1 Enter, 2 the exit button, 3 the menu's exit.
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Enter") << 1;
        QTest::newRow("button") << 2;
        QTest::newRow("menu") << 3;
    }
    void endingStoresThePlace() {
        QFETCH(int, how);
        ShellFixture f;
        bool ended = false;
        QObject::connect(f.window.get(), &MainWindow::ending, f.window.get(),
                         [&] { ended = true; });
        f.window->tabs()->setCurrentIndex(2);
        f.window->move(120, 80);
        if (how == 0) QTest::keyClick(f.window.get(), Qt::Key_Escape);
        if (how == 1) QTest::keyClick(f.window.get(), Qt::Key_Return);
        if (how == 2) QTest::mouseClick(f.window->exitButton(), Qt::LeftButton);
        if (how == 3) f.window->menu().exit->trigger();
        QVERIFY(ended);
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.state.savedTab, 2);
        // The stored place is the frame's top-left, and expanded stays 1 because the mode was not
        // touched.
        QCOMPARE(QPoint(f.state.windowLeft, f.state.windowTop),
                 f.window->frameGeometry().topLeft());
        QCOMPARE(f.state.expanded, 1);
    }

    void tooltips() {
        ShellFixture f;
        // Tooltip texts of the exit and mode buttons.
        QCOMPARE(f.window->exitButton()->toolTip(), QStringLiteral("Kartevoを終了します。"));
        QCOMPARE(f.window->modeButton()->toolTip(),
                 QStringLiteral(
                     "コンパクトモード/通常モード切替\n▲：コンパクトモードへ\n▼：通常モードへ"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
