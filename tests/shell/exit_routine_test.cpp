// The exit routine of the main window: when it saves, asks, creates a new profile or writes
// nothing; the window's place; restore defaults; the profile screen opened from the window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "settings/profile_index.h"
#include "shell/basic_page.h"
#include "shell/message_boxes.h"
#include "shell/profile_name.h"
#include "shell/profile_screen.h"
#include "shell/profile_session.h"
#include "shell_fixture.h"

using namespace kartevo;
using namespace kartevo::test;

namespace {

// Clock whose now() returns the public field when, so each save stamp is fixed and a test moves
// time by assigning to or adding to when.
class FixedClock : public Clock {
  public:
    time_t now() const override { return when; }
    time_t when = 0;
};

// A main window over profile 0 "無題" (its settings and folder list written) and profile 1.
struct Session {
    // Setup order: the profile index exists before any profile is written, profile 0 gets its
    // settings and the folder list "/kept" at the start stamp, createProfile adds profile 1 with
    // "/one", and writeRecord names it; the session is built last so it finds all of this on disk.
    Session() {
        clock.when = test::localTime(2021, 5, 15, 14, 51, 58);
        files.createProfileIndex();
        files.saveSettings(0, *f.record, clock.now());
        files.saveFolderList(0, {u"/kept"});
        createProfile(files, f.state, *f.record, {u"/one"}, clock.now());
        ProfileIndex(files).writeRecord(1, false, u"仕事");
        session = std::make_unique<ProfileSession>(
            ProfileSession::Parts{files, *f.record, f.state, clock}, *f.window);
        // Snapshot taken after every setup write, so a later difference in profile 0's file can
        // only come from the window or the session.
        before0 = bytes(0);
        clock.when += 3600;  // every later save carries a new stamp
    }
    // Returns the settings file's bytes, or an empty string when the file does not exist;
    // bytes(2).empty() therefore means profile 2 was never written.
    std::string bytes(int p) const {
        const std::string path = files.settingsFileName(p);
        return test::exists(path) ? test::readFile(path) : std::string();
    }

    // Declaration order is construction order: f must exist before files, which uses f.fs and
    // f.folder, and clock before the session that holds it.
    ShellFixture f;
    SettingsFiles files{f.fs, f.folder.path()};
    FixedClock clock;
    // Held by pointer because it is built in the constructor body, only after the files it reads
    // are written.
    std::unique_ptr<ProfileSession> session;
    std::string before0;
};

}  // namespace

class ExitRoutineTest : public QObject {
    Q_OBJECT
  private slots:
    // Both values are read and dropped so a row's checks start clean; decision's last check relies
    // on a second read after the close seeing nothing left over from the first.
    void init() {
        MessageBoxes::queuedAnswersTaken();
        ProfileNameDialog::namesAsked();
    }

    // The decision: saved silently, asked (Yes with the name dialog, No, Cancel).
    // answers: the question's answers Y/N/C and the name dialog's o (OK, "旅行") or c
    // (取り消し), in order.
    void decision_data() {
        // confirm goes into confirmSaveOnChange, changed clicks the writeDate box, foldersChanged
        // emits folderListChanged, questions is how many queued answers the close must take, and
        // written names which profile file changes.
        QTest::addColumn<int>("confirm");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("foldersChanged");
        QTest::addColumn<QString>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QString>("written");  // "in use", "new" or "none"
        // With confirm 0 nothing is asked and profile 0 is written even when nothing changed.
        QTest::newRow("no question, changed") << 0 << true << false << "" << 0 << "in use";
        QTest::newRow("no question, unchanged") << 0 << false << false << "" << 0 << "in use";
        // Asking is on, but with no change there is no question and profile 0 is still written.
        QTest::newRow("asking, unchanged") << 1 << false << false << "" << 0 << "in use";
        QTest::newRow("asking, changed, No") << 1 << true << false << "N" << 1 << "in use";
        QTest::newRow("asking, folders moved, No") << 1 << false << true << "N" << 1 << "in use";
        // Cancel writes nothing: profile 0 keeps before0's bytes and no profile 2 appears, yet the
        // close still succeeds.
        QTest::newRow("asking, changed, Cancel") << 1 << true << false << "C" << 1 << "none";
        QTest::newRow("asking, changed, Yes") << 1 << true << false << "Yo" << 1 << "new";
        // Trace of "YcC": Yes opens the name dialog, its cancel brings the question back, and
        // Cancel ends it, so two questions and one name dialog are counted and nothing is written.
        QTest::newRow("Yes, name cancelled, Cancel") << 1 << true << false << "YcC" << 2 << "none";
        QTest::newRow("Yes, name cancelled, Yes") << 1 << true << false << "YcYo" << 2 << "new";
        QTest::newRow("Yes, name cancelled, No") << 1 << true << false << "YcN" << 2 << "in use";
    }
    void decision() {
        QFETCH(int, confirm);
        QFETCH(bool, changed);
        QFETCH(bool, foldersChanged);
        QFETCH(QString, answers);
        QFETCH(int, questions);
        QFETCH(QString, written);
        Session s;
        s.f.state.confirmSaveOnChange = confirm;
        // The click on the basic page's writeDate box is the change; the saved writeDate is
        // checked later as 1 against 0.
        if (changed) QTest::mouseClick(s.f.window->basicPage()->box("writeDate"), Qt::LeftButton);
        if (foldersChanged) emit s.f.window->folderListChanged();
        int names = 0;
        // Each letter queues one answer in order; names counts only the name dialog's answers, so
        // the expected list of asked names has one "新規" entry per o or c.
        for (QChar a : answers) {
            if (a == u'Y') MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
            if (a == u'N') MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
            if (a == u'C') MessageBoxes::queueAnswer(MessageBoxes::Answer::Cancel);
            if (a == u'o') ProfileNameDialog::queueAnswer(QStringLiteral("旅行"));
            if (a == u'c') ProfileNameDialog::queueAnswer(std::nullopt);
            if (a == u'o' || a == u'c') ++names;
        }
        // Clears the last shown box so the text check below sees only what this close showed.
        MessageBoxes::forgetShown();
        // close must return true in every row, Cancel rows included; a Cancel ends the window
        // without writing rather than keeping it open.
        QVERIFY(s.f.window->close());
        QCOMPARE(MessageBoxes::queuedAnswersTaken(), questions);
        QCOMPARE(ProfileNameDialog::namesAsked(), QStringList(names, QStringLiteral("新規")));
        if (questions > 0) {
            QCOMPARE(MessageBoxes::lastShown()->text, ProfileSession::exitQuestion());
            QCOMPARE(MessageBoxes::lastShown()->caption, QStringLiteral("Kartevo"));
        }
        // When a profile is created, profile 0 keeps its bytes, currentProfile and
        // lastProfileNumber both become 2, and profile 2's file exists.
        const bool inUse = written == QStringLiteral("in use");
        const bool created = written == QStringLiteral("new");
        QCOMPARE(s.bytes(0) != s.before0, inUse);
        QCOMPARE(s.f.state.currentProfile, created ? 2 : 0);
        QCOMPARE(s.f.state.lastProfileNumber, created ? 2 : 1);
        QCOMPARE(s.bytes(2).empty(), !created);
        if (created) {
            // The new profile gets the typed name and profile 0's folder list "/kept", not profile
            // 1's "/one".
            QCOMPARE(ProfileIndex(s.files).name(2), u"旅行");
            QCOMPARE(s.files.loadFolderList(2), std::vector<std::u16string>{u"/kept"});
        }
        if (inUse) {
            auto saved = std::make_unique<SettingsBlock>();
            s.files.loadSettings(0, *saved);
            QCOMPARE(saved->writeDate, changed ? 1 : 0);
            // The stamp is one hour after the session's start because of the clock's +3600 in
            // Session.
            QCOMPARE(fieldText(saved->lastSaved), u"2021.05.15(Sat) 15:51:58");
        }
        // The routine runs once.
        s.session->exitSave();
        QCOMPARE(MessageBoxes::queuedAnswersTaken(), 0);
    }

    // A minimised window keeps the place saved before; otherwise the place is stored.
    void windowPlace_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("normal") << false;
        QTest::newRow("minimised") << true;
    }
    void windowPlace() {
        QFETCH(bool, minimised);
        Session s;
        // Marker values: a normal close overwrites them with the window's place; a minimised one
        // must leave both untouched.
        s.f.state.windowLeft = 4321;
        s.f.state.windowTop = 1234;
        s.f.window->tabs()->setCurrentIndex(2);
        if (minimised) s.f.window->setWindowState(Qt::WindowMinimized);
        QVERIFY(s.f.window->close());
        QCOMPARE(s.f.state.windowLeft == 4321 && s.f.state.windowTop == 1234, minimised);
        // The tab and the write of profile 0 happen in both rows.
        QCOMPARE(s.f.state.savedTab, 2);
        QVERIFY(s.bytes(0) != s.before0);
    }

    void restoreDefaultsThenExitWithNo() {
        Session s;
        s.f.state.confirmSaveOnChange = 1;
        // Non-default values set first, so the reset below visibly returns sortKey 3 to 0 and
        // noTitleAtStart 0 to the checked menu mark.
        s.f.record->sortKey = 3;
        s.f.record->noTitleAtStart = 0;
        s.f.window->menu().restoreDefaults->trigger();
        QCOMPARE(s.f.record->sortKey, 0);
        QVERIFY(s.f.window->menu().noTitleAtStart->isChecked());
        // Nothing is written until the exit.
        QCOMPARE(s.bytes(0), s.before0);
        // The reset counts as a change, so with confirm 1 the close asks once; No writes the
        // defaults into profile 0, with empty output folder and file, while the folder list stays
        // "/kept".
        MessageBoxes::queueAnswer(MessageBoxes::Answer::No);
        QVERIFY(s.f.window->close());
        QCOMPARE(MessageBoxes::queuedAnswersTaken(), 1);
        auto saved = std::make_unique<SettingsBlock>();
        s.files.loadSettings(0, *saved);
        QCOMPARE(fieldText(saved->lastOutputFolder), u"");
        QCOMPARE(fieldText(saved->lastOutputFile), u"");
        QCOMPARE(s.files.loadFolderList(0), std::vector<std::u16string>{u"/kept"});
    }

    void confirmSaveSwitchFlipsTheValue() {
        Session s;
        // The menu item starts unchecked with the value 0, and each trigger flips both the value
        // and the mark together.
        QAction* item = s.f.window->menu().confirmSaveOnChange;
        QCOMPARE(item->text(), QStringLiteral("設定変更時、終了時に保存確認(&S)"));
        QVERIFY(!item->isChecked());
        item->trigger();
        QCOMPARE(s.f.state.confirmSaveOnChange, 1);
        QVERIFY(item->isChecked());
        item->trigger();
        QCOMPARE(s.f.state.confirmSaveOnChange, 0);
        QVERIFY(!item->isChecked());
    }

    // ★ collects the pages, opens the screen; a switch refreshes the title and the pages.
    void profileScreenFromTheStarButton() {
        Session s;
        QTest::mouseClick(s.f.window->basicPage()->box("writeDate"), Qt::LeftButton);
        bool seen = false;
        // A zero-delay timer fires inside the modal loop the star click starts; with no
        // ProfileScreen active it returns without setting seen. The queued Yes answers the save
        // question that the writeDate change causes on the switch.
        QTimer::singleShot(0, s.f.window.get(), [&] {
            auto* screen = qobject_cast<ProfileScreen*>(QApplication::activeModalWidget());
            if (!screen) return;
            seen = true;
            QVERIFY(screen->selectProfile(1));
            MessageBoxes::queueAnswer(MessageBoxes::Answer::Yes);
            screen->switchToSelected();
        });
        // The star button is found by its text among the window's buttons.
        QPushButton* star = nullptr;
        for (auto* b : s.f.window->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("★")) star = b;
        QVERIFY(star);
        QTest::mouseClick(star, Qt::LeftButton);
        QVERIFY(seen);
        QCOMPARE(s.f.window->windowTitle(), QStringLiteral("Kartevo Ver 0.7 Unicode版 [1:仕事]"));
        // Yes saved profile 0 with the collected change; profile 1's record is shown.
        auto saved = std::make_unique<SettingsBlock>();
        s.files.loadSettings(0, *saved);
        // Profile 0's file holds the collected writeDate 1, while the record in memory is now
        // profile 1's with 0, and the kept folders are profile 1's "/one".
        QCOMPARE(saved->writeDate, 1);
        QCOMPARE(s.f.record->writeDate, 0);
        QVERIFY(!s.f.window->basicPage()->box("writeDate")->isChecked());
        QCOMPARE(s.session->keptFolders(), std::vector<std::u16string>{u"/one"});
    }

    void ctrlRightDoubleClickOnTheBasicPageOpensTheScreen() {
        Session s;
        bool seen = false;
        // A 50 ms timer plus a wait of up to 3000 ms lets the double click open the screen first;
        // accept closes it without a switch, so the title still shows profile 0.
        QTimer::singleShot(50, s.f.window.get(), [&] {
            if (auto* screen = qobject_cast<ProfileScreen*>(QApplication::activeModalWidget())) {
                seen = true;
                screen->accept();
            }
        });
        // Ctrl with a right double click at (2, 2) on the basic page is what opens the screen.
        QTest::mouseDClick(s.f.window->basicPage(), Qt::RightButton, Qt::ControlModifier,
                           QPoint(2, 2));
        QVERIFY(QTest::qWaitFor([&] { return seen; }, 3000));
        QCOMPARE(s.f.window->windowTitle(), QStringLiteral("Kartevo Ver 0.7 Unicode版 [0:無題]"));
    }
};

QTEST_MAIN(ExitRoutineTest)
#include "exit_routine_test.moc"
