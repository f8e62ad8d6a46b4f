// The profile screen and the name dialog: columns, pick mode, create, rename (by the menu and
// in place), delete and switch with their questions.
#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "settings/profile_index.h"
#include "settings/startup_load.h"
#include "shell/message_boxes.h"
#include "shell/profile_name.h"
#include "shell/profile_screen.h"
#include "support/test_support.h"

using namespace kartevo;

namespace {

// Gives a time that the test sets itself, so the dates written into the list are known in advance.
class FixedClock : public Clock {
  public:
    time_t now() const override { return when; }
    time_t when = 0;
};

// Profiles 0 "無題" (in use), 1 "仕事" and 2 "旅行" in a temporary folder.
struct Profiles {
    // Builds profile 0 at startup, then creates profiles 1 and 2 with folder lists /one and /two
    // and renames both. All of this is stamped with the fixed clock.
    Profiles() {
        clock.when = test::localTime(2021, 5, 15, 14, 51, 58);
        startupLoad(files, clock.now(), u"/prog", *record, state);
        createProfile(files, state, *record, {u"/one"}, clock.now());
        createProfile(files, state, *record, {u"/two"}, clock.now());
        ProfileIndex(files).writeRecord(1, false, u"仕事");
        ProfileIndex(files).writeRecord(2, false, u"旅行");
        // Moving the clock a minute ahead makes anything stamped after setup, such as a newly
        // created profile, show a different time from the setup rows.
        clock.when += 60;
    }
    // Each call builds a new screen over the same files, state, record and folders, so changes
    // made by the screen are visible in the fixture.
    std::unique_ptr<ProfileScreen> screen(bool pickMode = false) {
        return std::make_unique<ProfileScreen>(
            ProfileScreen::Parts{files, state, *record, folders, clock}, pickMode);
    }
    // Reading the raw settings bytes before and after an action shows whether that action saved
    // the profile.
    std::string settingsBytes(int p) const { return test::readFile(files.settingsFileName(p)); }

    // Members are initialized in declaration order: folder and fs must exist before files is built
    // from them, so this order cannot change.
    test::TempFolder folder;
    FileSystemPosix fs;
    SettingsFiles files{fs, folder.path()};
    FixedClock clock;
    std::unique_ptr<SettingsBlock> record = std::make_unique<SettingsBlock>();
    AppState state{};
    // Stands in for the kept folders of the profile in use. Create copies it into the new profile,
    // and a switch replaces it with the loaded profile's list.
    std::vector<std::u16string> folders{u"/kept"};
};

// Returns column c of every top-level row, in row order.
QStringList column(QTreeWidget* list, int c) {
    QStringList cells;
    for (int i = 0; i < list->topLevelItemCount(); ++i) cells << list->topLevelItem(i)->text(c);
    return cells;
}

}  // namespace

class ProfileScreenTest : public QObject {
    Q_OBJECT
  private slots:
    void columnsAndRows() {
        Profiles p;
        auto screen = p.screen();
        QTreeWidget* list = screen->list();
        QCOMPARE(list->headerItem()->text(0), QStringLiteral("プロファイル名"));
        QCOMPARE(list->headerItem()->text(1), QStringLiteral("最終更新"));
        QCOMPARE(list->headerItem()->text(2), QStringLiteral("使用中"));
        QCOMPARE(list->headerItem()->text(3), QStringLiteral("No."));
        const int widths[] = {190, 140, 50, 20};
        // Every column must be at least its minimum width, and the name column must be exactly
        // 190.
        for (int c = 0; c < 4; ++c) QVERIFY(list->columnWidth(c) >= widths[c]);
        QCOMPARE(list->columnWidth(0), 190);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(column(list, 0), (QStringList{QStringLiteral("無題"), QStringLiteral("仕事"),
                                               QStringLiteral("旅行")}));
        // Only profile 0 shows the in-use mark. The other rows hold an ideographic space rather
        // than an empty cell.
        QCOMPARE(column(list, 2), (QStringList{QStringLiteral("使用中"), QStringLiteral("\u3000"),
                                               QStringLiteral("\u3000")}));
        QCOMPARE(column(list, 3),
                 (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
        // The stamp reads year.month.day, weekday in brackets, then hours:minutes:seconds, taken
        // from the fixed clock at setup.
        QCOMPARE(column(list, 1).front(), QStringLiteral("2021.05.15(Sat) 14:51:58"));
        // Masking with Qt::AlignHorizontal_Mask ignores any vertical alignment bits, so only right
        // alignment is compared.
        QCOMPARE(list->topLevelItem(0)->textAlignment(1) & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight));
        QCOMPARE(list->topLevelItem(0)->textAlignment(3) & Qt::AlignHorizontal_Mask,
                 int(Qt::AlignRight));
        QCOMPARE(screen->closeButton()->toolTip(), QStringLiteral("閉じる。"));
        QCOMPARE(screen->createButton()->toolTip(),
                 QStringLiteral("新規にプロファイルを作ります。"));
        QVERIFY(!screen->createButton()->isHidden());
    }

    void createAddsARowAndKeepsTheProfileInUse() {
        Profiles p;
        auto screen = p.screen();
        QTest::mouseClick(screen->createButton(), Qt::LeftButton);
        // The new profile gets the next free number, 3, the default name, and a stamp one minute
        // after setup because the clock was moved on.
        QCOMPARE(column(screen->list(), 3).back(), QStringLiteral("3"));
        QCOMPARE(column(screen->list(), 0).back(), QStringLiteral("新規"));
        QCOMPARE(column(screen->list(), 1).back(), QStringLiteral("2021.05.15(Sat) 14:52:58"));
        // Creating a profile does not switch to it: the profile in use stays 0.
        QCOMPARE(p.state.lastProfileNumber, 3);
        QCOMPARE(p.state.currentProfile, 0);
        QCOMPARE(p.files.loadFolderList(3), std::vector<std::u16string>{u"/kept"});
    }

    void pickModeMarksNothingAndSwitchesWithoutAQuestion() {
        Profiles p;
        auto screen = p.screen(true);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        // Pick mode hides the create button and marks no row as in use.
        QVERIFY(screen->createButton()->isHidden());
        QCOMPARE(column(screen->list(), 2), QStringList(3, QStringLiteral("\u3000")));
        // The count is read once here, so the later read counts only the answers taken by the
        // double click.
        MessageBoxes::queuedAnswersTaken();
        QVERIFY(screen->selectProfile(2));
        const QRect row = screen->list()->visualItemRect(screen->list()->topLevelItem(2));
        // A double click is a click followed by the second press.
        QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(screen->list()->viewport(), Qt::LeftButton, {}, row.center());
        // In pick mode the switch happens at once with no question. Profile 2 becomes current and
        // its folder list replaces the kept folders.
        QCOMPARE(screen->result(), ProfileScreen::kSwitched);
        QCOMPARE(MessageBoxes::queuedAnswersTaken(), 0);
        QCOMPARE(p.state.currentProfile, 2);
        QCOMPARE(p.folders, std::vector<std::u16string>{u"/two"});
    }

    // Yes saves the profile in use first, No switches without saving, Cancel stays.
    void switchAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("switched");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes") << int(MessageBoxes::Answer::Yes) << true << true;
        QTest::newRow("No") << int(MessageBoxes::Answer::No) << true << false;
        QTest::newRow("Cancel") << int(MessageBoxes::Answer::Cancel) << false << false;
    }
    void switchAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, switched);
        QFETCH(bool, saved);
        Profiles p;
        const std::string before = p.settingsBytes(0);
        // The change makes saving profile 0 produce different bytes, so the byte check can tell
        // whether Yes actually saved.
        p.record->sortKey = 2;  // changed since it was saved
        auto screen = p.screen();
        QVERIFY(screen->selectProfile(1));
        MessageBoxes::queueAnswer(MessageBoxes::Answer(answer));
        MessageBoxes::forgetShown();
        // The third menu action is the set-as-default item, and it starts the switch and its
        // question.
        screen->rowMenu()->actions()[2]->trigger();
        QVERIFY(MessageBoxes::lastShown());
        QCOMPARE(MessageBoxes::lastShown()->caption, QStringLiteral("Kartevo"));
        QVERIFY(MessageBoxes::lastShown()->text.startsWith(
            QStringLiteral("現在のプロファイルを保存して他のプロファイルに切り替えますか？")));
        QCOMPARE(screen->result() == ProfileScreen::kSwitched, switched);
        QCOMPARE(p.state.currentProfile, switched ? 1 : 0);
        QCOMPARE(p.settingsBytes(0) != before, saved);
        // After a switch the folders come from profile 1. Cancel keeps the folders that were in
        // use.
        QCOMPARE(p.folders, switched ? std::vector<std::u16string>{u"/one"}
                                     : std::vector<std::u16string>{u"/kept"});
        // No discards the change: the other profile's record is loaded.
        QCOMPARE(p.record->sortKey, switched ? 0 : 2);
    }

    void theProfileInUseIsNotSwitchedTo() {
        Profiles p;
        auto screen = p.screen();
        QVERIFY(screen->selectProfile(0));
        MessageBoxes::queuedAnswersTaken();
        // Switching to the profile already in use asks nothing and leaves the result at 0.
        screen->switchToSelected();
        QCOMPARE(MessageBoxes::queuedAnswersTaken(), 0);
        QCOMPARE(screen->result(), 0);
    }

    void deleteRefusesTheProfileInUseAndAsksForOthers_data() {
        QTest::addColumn<int>("profile");
        QTest::addColumn<bool>("pickMode");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("in use") << 0 << false << true << false;
        QTest::newRow("in use, pick mode") << 0 << true << true << false;
        QTest::newRow("No") << 1 << false << false << false;
        QTest::newRow("Yes") << 1 << false << true << true;
    }
    void deleteRefusesTheProfileInUseAndAsksForOthers() {
        QFETCH(int, profile);
        QFETCH(bool, pickMode);
        QFETCH(bool, yes);
        QFETCH(bool, deleted);
        Profiles p;
        auto screen = p.screen(pickMode);
        QVERIFY(screen->selectProfile(profile));
        MessageBoxes::setNextAnswer(yes);
        // The second menu action is delete.
        screen->rowMenu()->actions()[1]->trigger();
        const auto shown = MessageBoxes::lastShown();
        QVERIFY(shown);
        // For profile 0 the refusal is shown whatever the answer and in either mode, and nothing
        // is deleted.
        if (profile == 0) {
            QCOMPARE(shown->text, QStringLiteral("使用中のプロファイルは削除できません。\n"
                                                 "使用していないプロファイルを選択するなどしてく"
                                                 "ださい。"));
        } else {
            QCOMPARE(shown->text,
                     QStringLiteral("プロファイル「仕事」を削除します。\nよろしいですか？"));
        }
        QCOMPARE(shown->caption, QStringLiteral("Kartevo"));
        // A deleted profile loses its settings file and its row.
        QCOMPARE(test::exists(p.files.settingsFileName(profile)), !deleted);
        QCOMPARE(column(screen->list(), 3).contains(QString::number(profile)), !deleted);
        // Profile 1's folder list file remains even in the case where profile 1 is deleted; only
        // its settings file is removed.
        QVERIFY(test::exists(p.files.folderListFileName(1)));
    }

    void renameByTheMenuCutsTheNameTo200() {
        Profiles p;
        auto screen = p.screen();
        QVERIFY(screen->selectProfile(2));
        const QString longName(250, QChar(u'名'));
        // Reading the list of asked names first clears it, so the check below sees only this
        // rename.
        ProfileNameDialog::namesAsked();
        ProfileNameDialog::queueAnswer(longName);
        screen->rowMenu()->actions()[0]->trigger();
        // The name dialog opens with the profile's current name.
        QCOMPARE(ProfileNameDialog::namesAsked(), QStringList{QStringLiteral("旅行")});
        // The 250 characters typed are cut to 200 both in the stored name and in the row.
        QCOMPARE(ProfileIndex(p.files).name(2), std::u16string(200, u'名'));
        QCOMPARE(column(screen->list(), 0).back(), longName.left(200));
        // 取り消し changes nothing.
        ProfileNameDialog::queueAnswer(std::nullopt);
        screen->renameSelected();
        QCOMPARE(ProfileIndex(p.files).name(2), std::u16string(200, u'名'));
    }

    // An edit in place is kept unless it ends with Esc; a long one is cut to the record.
    void renameInPlace_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("stored");
        QTest::newRow("Enter") << QStringLiteral("家族") << int(Qt::Key_Return)
                               << QStringLiteral("家族");
        QTest::newRow("Esc") << QStringLiteral("家族") << int(Qt::Key_Escape)
                             << QStringLiteral("仕事");
        // Renaming in place cuts the name to 255 characters, while the menu's dialog cuts it to
        // 200.
        QTest::newRow("long") << QString(300, QChar(u'x')) << int(Qt::Key_Return)
                              << QString(255, QChar(u'x'));
    }
    void renameInPlace() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, stored);
        Profiles p;
        auto screen = p.screen();
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QTreeWidgetItem* row = screen->list()->topLevelItem(1);
        screen->list()->setCurrentItem(row);
        screen->list()->editItem(row, 0);
        // The in-place editor is a QLineEdit created inside the list's viewport by editItem.
        auto* editor = screen->list()->viewport()->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        editor->insert(typed);
        QTest::keyClick(editor, Qt::Key(key));
        QCoreApplication::processEvents();  // the edit is committed after the key
        QCOMPARE(QString::fromStdU16String(ProfileIndex(p.files).name(1)), stored);
        // Both the stored name and the row's text must match: the new name after Enter, the old
        // one after Esc.
        QCOMPARE(row->text(0), stored);
    }

    void contextMenuOnlyOnARow() {
        Profiles p;
        auto screen = p.screen();
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        const QRect row = screen->list()->visualItemRect(screen->list()->topLevelItem(1));
        // A right-click on a row opens the menu and also makes that row current.
        QVERIFY(screen->openRowMenuAt(row.center(), false));
        QCOMPARE(screen->list()->currentItem(), screen->list()->topLevelItem(1));
        // A point 3 pixels above the bottom of the viewport lies below all three rows, so no menu
        // opens there.
        const QPoint below(10, screen->list()->viewport()->height() - 3);
        QVERIFY(!screen->openRowMenuAt(below, false));
        QStringList texts;
        for (QAction* a : screen->rowMenu()->actions()) texts << a->text();
        // The menu order is rename, delete, set default. Other tests trigger these actions by
        // index 0, 1 and 2.
        QCOMPARE(texts,
                 (QStringList{QStringLiteral("プロファイル名を変更する(&P)"),
                              QStringLiteral("プロファイルを削除する(&D)"),
                              QStringLiteral("デフォルト使用するプロファイルに設定する(&S)")}));
    }

    void closeGivesTheOrdinaryResult() {
        Profiles p;
        auto screen = p.screen();
        QTest::mouseClick(screen->closeButton(), Qt::LeftButton);
        // Closing gives QDialog::Accepted, which is different from the kSwitched result of a
        // switch.
        QCOMPARE(screen->result(), int(QDialog::Accepted));
    }

    void nameDialogTextsFocusAndCut() {
        ProfileNameDialog dialog(QStringLiteral("新規"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("プロファイル名変更"));
        QCOMPARE(dialog.edit()->text(), QStringLiteral("新規"));
        QCOMPARE(dialog.okButton()->text(), QStringLiteral("設定"));
        QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("取り消し"));
        QCOMPARE(
            dialog.edit()->toolTip(),
            QStringLiteral("ここに変更するプロファイル名を入れてください。\r\n最大200文字以内"));
        QCOMPARE(dialog.okButton()->toolTip(), QStringLiteral("プロファイルを変更します。"));
        QCOMPARE(dialog.cancelButton()->toolTip(), QStringLiteral("変更せずに閉じます。"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The edit must take the focus on its own; the test waits up to 2000 ms for this.
        QVERIFY(QTest::qWaitFor([&] { return dialog.edit()->hasFocus(); }, 2000));
        dialog.edit()->setText(QString(250, QChar(u'a')));
        // The edit holds 250 characters, but name() returns only the first 200.
        QCOMPARE(dialog.name(), QString(200, QChar(u'a')));
    }
};

QTEST_MAIN(ProfileScreenTest)
#include "profile_screen_test.moc"
