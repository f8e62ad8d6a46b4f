// The multi-folder page: the move rules as a table, the buttons and keys that change the
// list and its changed flag, drops on tab 3, the run over every kept folder, and a damaged
// folder list file.
#include <QCheckBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QToolTip>

#include "settings/settings_files.h"
#include "shell/list_save_dialog.h"
#include "shell/main_window_pages.h"
#include "shell/message_boxes.h"
#include "shell/multi_folder_page.h"
#include "shell_fixture.h"

using namespace kartevo;
using namespace kartevo::test;
using Move = MultiFolderPage::Move;

// Registering Move as a metatype lets it be used as a QTest data column and read back with QFETCH
// in moveRules.
Q_DECLARE_METATYPE(MultiFolderPage::Move)

namespace {

// Rows written as "A B* C": a star marks a selected row.
FolderRows rowsOf(const QString& text) {
    FolderRows rows;
    // SkipEmptyParts means an empty string gives no rows, which the "empty list" case needs, and
    // doubled spaces never make empty rows.
    for (QString item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool selected = item.endsWith(QLatin1Char('*'));
        // "B*" becomes text "B" with selected true. The texts and selected vectors grow together,
        // so index i in each refers to the same row.
        if (selected) item.chop(1);
        rows.texts.push_back(item.toStdU16String());
        rows.selected.push_back(selected);
    }
    return rows;
}

// This is the inverse of rowsOf, so a list of rows can be compared as a string: texts B, A, C with
// only A selected give "B A* C".
QString textOf(const FolderRows& rows) {
    QStringList items;
    for (size_t i = 0; i < rows.texts.size(); ++i)
        items << QString::fromStdU16String(rows.texts[i]) +
                     (rows.selected[i] ? QStringLiteral("*") : QString());
    // An empty list joins to an empty string, which matches the "after" column of the "empty list"
    // case.
    return items.join(QLatin1Char(' '));
}

// Maps each Move to its free move function and passes on that function's answer to whether
// anything moved.
bool apply(FolderRows& rows, Move move) {
    switch (move) {
        case Move::Top:
            return moveSelectedToTop(rows);
        case Move::Up:
            return moveSelectedUp(rows);
        case Move::Down:
            return moveSelectedDown(rows);
        // Move::Bottom lands here, and so does any other value that is not one of the three named
        // cases.
        default:
            return moveSelectedToBottom(rows);
    }
}

// Selects whole rows by their index in column 0. Select together with Rows adds each row to the
// selection instead of replacing it, so several rows can be picked.
void selectRows(QTableWidget* table, std::initializer_list<int> rows) {
    // Clearing first keeps a selection from an earlier step out of the next move or delete.
    table->clearSelection();
    for (int r : rows)
        table->selectionModel()->select(table->model()->index(r, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace

class MultiFolderPageTest : public QObject {
    Q_OBJECT
  private slots:
    // Qt calls init before each test function, so message boxes recorded by an earlier test never
    // show up in a later lastShown.
    void init() { MessageBoxes::forgetShown(); }

    // Each case gives the rows before the move, the move, the rows after it, and what the move
    // function must return.
    void moveRules_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<Move>("move");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("moved");
        // The lambda keeps each case on one line, so before and after can be read side by side.
        auto row = [](const char* name, const char* before, Move move, const char* after,
                      bool moved) {
            QTest::newRow(name) << QString::fromUtf8(before) << move << QString::fromUtf8(after)
                                << moved;
        };
        row("first down by one", "A* B C", Move::Down, "B A* C", true);
        row("first to the bottom", "A* B C", Move::Bottom, "B C A*", true);
        row("last up by one", "A B*", Move::Up, "B* A", true);
        // A block that already sits at the top cannot move, so the rows stay the same and the
        // result is false.
        row("top block stays at the top", "A* B* C", Move::Top, "A* B* C", false);
        row("top block stays up", "A* B* C", Move::Up, "A* B* C", false);
        row("bottom block stays down", "A B* C*", Move::Down, "A B* C*", false);
        row("bottom block stays at the bottom", "A B* C*", Move::Bottom, "A B* C*", false);
        // B and C move together above A and keep their order between themselves.
        row("block up keeps its order", "A B* C* D", Move::Up, "B* C* A D", true);
        row("block down keeps its order", "A B* C* D", Move::Down, "A D B* C*", true);
        row("scattered to the top", "A B* C D* E", Move::Top, "B* D* A C E", true);
        row("scattered to the bottom", "A B* C D* E", Move::Bottom, "A C E B* D*", true);
        // Each selected row swaps with the unselected row directly above it: B passes A and D
        // passes C.
        row("scattered up by one", "A B* C D* E", Move::Up, "B* A D* C E", true);
        row("scattered down by one", "A B* C D* E", Move::Down, "A C B* E D*", true);
        // A is at the top and cannot move. C can still climb past B but stops below A, so the
        // result is true because C moved.
        row("blocked row moves below the top one", "A* B C*", Move::Up, "A* C* B", true);
        row("nothing selected", "A B C", Move::Top, "A B C", false);
        row("all selected", "A* B* C*", Move::Bottom, "A* B* C*", false);
        row("empty list", "", Move::Down, "", false);
        row("one row", "A*", Move::Up, "A*", false);
    }
    // The case text is parsed into rows and the move is applied. Both the return value and the
    // resulting row text are checked.
    void moveRules() {
        QFETCH(QString, before);
        QFETCH(Move, move);
        QFETCH(QString, after);
        QFETCH(bool, moved);
        FolderRows rows = rowsOf(before);
        QCOMPARE(apply(rows, move), moved);
        QCOMPARE(textOf(rows), after);
    }

    // The buttons move the page's rows, keep the selection on the moved rows and set the
    // changed flag only when something moved.
    void moveButtons() {
        MultiFolderPage page;
        // setKeptFolders only stores the list. showKeptFolders puts it into the table, and neither
        // of them sets the changed flag.
        page.setKeptFolders({u"A", u"B", u"C"});
        page.showKeptFolders();
        page.show();
        QVERIFY(!page.folderListChanged());
        // Selects A. The selection must follow A through every move that comes after.
        selectRows(page.table(), {0});
        page.moveButton(Move::Down)->click();
        QCOMPARE(textOf(page.rows()), QStringLiteral("B A* C"));
        QVERIFY(page.folderListChanged());
        // Clearing the flag here means each later check reflects only the click just before it.
        page.clearFolderListChanged();
        page.moveButton(Move::Bottom)->click();
        QCOMPARE(textOf(page.rows()), QStringLiteral("B C A*"));
        page.clearFolderListChanged();
        // A is already at the bottom, so a second Bottom moves nothing and the flag stays clear.
        page.moveButton(Move::Bottom)->click();
        QVERIFY(!page.folderListChanged());
        page.moveButton(Move::Top)->click();
        QCOMPARE(textOf(page.rows()), QStringLiteral("A* B C"));
        // All four move buttons must have both an icon and a tooltip.
        for (Move m : {Move::Top, Move::Up, Move::Down, Move::Bottom}) {
            QVERIFY(!page.moveButton(m)->icon().isNull());
            QVERIFY(!page.moveButton(m)->toolTip().isEmpty());
        }
        // The page's list reaches the kept list only when collected.
        page.moveButton(Move::Down)->click();
        // The Down click has reordered only the table; the kept list still holds A B C until
        // collect copies the table into it.
        QCOMPARE(page.keptFolders(), (std::vector<std::u16string>{u"A", u"B", u"C"}));
        page.collect();
        QCOMPARE(page.keptFolders(), (std::vector<std::u16string>{u"B", u"A", u"C"}));
    }

    void deleteAndClear() {
        MultiFolderPage page;
        page.setKeptFolders({u"A", u"B", u"C", u"D"});
        page.showKeptFolders();
        page.show();
        // Selects B and D, two rows that are not next to each other, so one delete must remove
        // both.
        selectRows(page.table(), {1, 3});
        page.deleteButton()->click();
        QCOMPARE(textOf(page.rows()), QStringLiteral("A C"));
        QVERIFY(page.folderListChanged());
        page.clearFolderListChanged();
        selectRows(page.table(), {0});
        // The Delete key is sent straight to the table and must act like the delete button: A goes
        // and C is left.
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(page.table(), &del);
        QCOMPARE(textOf(page.rows()), QStringLiteral("C"));
        QVERIFY(page.folderListChanged());
        page.clearFolderListChanged();
        page.table()->clearSelection();
        page.deleteButton()->click();  // nothing selected: nothing changes
        QVERIFY(!page.folderListChanged());
        // Clearing a list that has rows empties the table and sets the flag. Clearing it a second
        // time, already empty, leaves the flag unset.
        page.clearButton()->click();
        QCOMPARE(page.table()->rowCount(), 0);
        QVERIFY(page.folderListChanged());
        page.clearFolderListChanged();
        page.clearButton()->click();
        QVERIFY(!page.folderListChanged());
    }

    void rowsAreSelectableTogetherAndShowTheirWholeText() {
        MultiFolderPage page;
        // ExtendedSelection together with SelectRows lets several whole rows be picked with Shift
        // or Ctrl, which the move and delete rules depend on.
        QCOMPARE(page.table()->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(page.table()->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(page.table()->showGrid());
        QCOMPARE(page.table()->columnWidth(0), 280);
        QCOMPARE(page.table()->horizontalHeaderItem(0)->text(), QStringLiteral("フォルダ名"));
    }

    // A row wider than its column shows its whole text as a tip; a short one shows none.
    void tipsForLongRows() {
        MultiFolderPage page;
        // The 80 repeated characters make this row wider than the 280-pixel column checked above.
        const QString longRow = QStringLiteral("/home/person/") + QString(80, QLatin1Char('d'));
        page.setKeptFolders({u"/short", longRow.toStdU16String()});
        page.showKeptFolders();
        page.show();
        // The row rectangle and the tooltip only exist for a shown and laid-out window, so the
        // test waits until the page is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QWidget* viewport = page.table()->viewport();
        // Sends a ToolTip help event at the centre of the row's cell, as a mouse hover would. It
        // returns the visible tip text, or an empty string when no tip appears.
        auto tipAt = [viewport](int row, QTableWidget* table) {
            const QPoint at = table->visualItemRect(table->item(row, 0)).center();
            QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
            QCoreApplication::sendEvent(viewport, &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        QCOMPARE(tipAt(0, page.table()), QString());
        QCOMPARE(tipAt(1, page.table()), longRow);
    }

    // Two files and one folder dropped on the expanded window at tab 3: only the folder is
    // added, and no run starts.
    void dropOnTabThreeAddsOnlyFolders() {
        ShellFixture f;
        f.folder.file("one.txt", "1");
        f.folder.file("two.txt", "2");
        f.folder.folder("kept");
        f.window->selectTab(3);
        // Files are placed before and after the folder, so the filter must skip entries in both
        // positions.
        f.drop({f.folder / "one.txt", f.folder / "kept", f.folder / "two.txt"});
        QVERIFY(!f.window->running());
        MultiFolderPage* page = f.window->pages()->multiFolderPage();
        // The only row is the folder's full path; neither file added a row.
        QCOMPARE(textOf(page->rows()), QString::fromStdString(f.folder / "kept"));
        QVERIFY(page->folderListChanged());
    }

    // The run lists every kept folder into one list, then empties the list.
    void runListsEveryKeptFolder() {
        ShellFixture f;
        f.folder.file("a/one.txt", "1", 1700000000);
        f.folder.file("b/two.txt", "22", 1700000000);
        f.window->selectTab(3);
        // b is dropped before a, so the kept order is b then a, the reverse of the alphabet.
        f.drop({f.folder / "b", f.folder / "a"});
        MultiFolderPage* page = f.window->pages()->multiFolderPage();
        // With the flag cleared after the drop, the check at the end shows that the run itself
        // marks the list as changed.
        page->clearFolderListChanged();
        // This preset answer makes the save dialog choose list.txt in the temporary folder without
        // showing it.
        ListSaveDialog::setNextAnswer({f.folder / "list.txt", std::nullopt});
        page->runButton()->click();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Written);
        const std::string list = toUtf8(readUtf16File(f.folder / "list.txt"));
        const size_t b = list.find("two.txt");
        const size_t a = list.find("one.txt");
        // two.txt comes before one.txt, so the run lists the folders in row order and not sorted
        // by name.
        QVERIFY(b != std::string::npos && a != std::string::npos && b < a);
        // After a list is written, both the table and the kept list are empty.
        QCOMPARE(page->table()->rowCount(), 0);
        QVERIFY(page->keptFolders().empty());
        QVERIFY(page->folderListChanged());
    }

    // A declined save keeps the folders for another try; an empty list finds nothing.
    void declinedRunKeepsTheFoldersAndEmptyListFindsNothing() {
        ShellFixture f;
        f.folder.file("a/one.txt", "1");
        f.window->selectTab(3);
        f.drop({f.folder / "a"});
        MultiFolderPage* page = f.window->pages()->multiFolderPage();
        // An answer with no file name declines the save. The single row is then expected to
        // remain.
        ListSaveDialog::setNextAnswer({std::nullopt, std::nullopt});
        page->runButton()->click();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::Declined);
        QCOMPARE(page->table()->rowCount(), 1);

        // Clears the list and runs again with no folders; the message box is answered ahead of
        // time so it does not block.
        page->clearButton()->click();
        MessageBoxes::setNextAnswer(true);
        page->runButton()->click();
        QCOMPARE(f.waitForRun().outcome, ListOutcome::NothingFound);
        QCOMPARE(MessageBoxes::lastShown()->text,
                 QStringLiteral("該当ドライブがないか該当ドライブにファイルがありません。"));
    }

    // A folder list file of garbage: a count far beyond the entries, entries without a NUL,
    // empty entries. The page shows what the file holds and nothing breaks.
    void damagedFolderListFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("rows");
        // Each entry is 2048 zero bytes, that is 1024 UTF-16 units. A terminated entry copies at
        // most 1023 units so its last unit stays NUL. An unterminated one copies up to 1024 units
        // and can fill the entry.
        auto entry = [](const QString& text, bool terminated = true) {
            QByteArray bytes(2048, '\0');
            const std::u16string t = text.toStdU16String();
            const size_t units = std::min<size_t>(t.size(), terminated ? 1023 : 1024);
            // The text is copied in the host's byte order, two bytes per unit.
            std::memcpy(bytes.data(), t.data(), units * 2);
            return bytes;
        };
        // The count is the 4 raw bytes of n in host order, placed before the entries.
        auto count = [](int32_t n) { return QByteArray(reinterpret_cast<const char*>(&n), 4); };
        QTest::newRow("empty file") << QByteArray() << 0;
        // Two bytes cannot hold the 4-byte count, so nothing is read.
        QTest::newRow("short count") << QByteArray("\x02\x00", 2) << 0;
        // The count claims a million entries but only one follows, so the load stops at the one
        // entry that is there.
        QTest::newRow("count beyond the entries")
            << count(1000000) + entry(QStringLiteral("/a")) << 1;
        // A negative count gives no rows, even though a full entry follows it.
        QTest::newRow("negative count") << count(-3) + entry(QStringLiteral("/a")) << 0;
        // The 100 bytes after the first entry are only part of an entry; they are dropped and one
        // row is left.
        QTest::newRow("half an entry")
            << count(2) + entry(QStringLiteral("/a")) + QByteArray(100, 'x') << 1;
        // An entry filled to all 1024 units with no NUL still becomes one row.
        QTest::newRow("entry without NUL")
            << count(1) + entry(QString(1024, QLatin1Char('q')), false) << 1;
        // The count says 3 but the first and third entries are empty; only /b is kept.
        QTest::newRow("empty entries left out")
            << count(3) + entry(QString()) + entry(QStringLiteral("/b")) + entry(QString()) << 1;
        QTest::newRow("random bytes") << QByteArray(5000, '\xA7') << 0;
    }
    // Each damaged file is loaded as profile 0's folder list and shown, then saved again to check
    // that the result is well formed.
    void damagedFolderListFile() {
        QFETCH(QByteArray, content);
        QFETCH(int, rows);
        TempFolder folder;
        writeFile(folder / "kartevoud.dat", content.toStdString());
        FileSystemPosix fs;
        SettingsFiles files(fs, folder.path());
        MultiFolderPage page;
        // Loading and showing the list is not a change, so the flag stays clear at the check
        // below.
        page.setKeptFolders(files.loadFolderList(0));
        page.showKeptFolders();
        QCOMPARE(page.table()->rowCount(), rows);
        QCOMPARE(int(page.keptFolders().size()), rows);
        QVERIFY(!page.folderListChanged());
        // Saved again, the file is well formed.
        page.collect();
        QVERIFY(files.saveFolderList(0, page.keptFolders()));
        // A saved file is a 4-byte count followed by 2048 bytes for each row: one row gives 2052
        // bytes, and no rows give only the 4-byte count.
        QCOMPARE(readFile(folder / "kartevoud.dat").size(), size_t(4 + 2048 * rows));
    }

    // The window shows a kept list on the page and collects it back; a change of the page's
    // list is announced by the window.
    void windowShowsAndCollectsTheKeptFolders() {
        ShellFixture f;
        f.folder.folder("x");
        // The empty middle entry is left out of the table, which shows only /one and /two.
        f.window->showPages({u"/one", u"", u"/two"});
        MultiFolderPage* page = f.window->pages()->multiFolderPage();
        QCOMPARE(textOf(page->rows()), QStringLiteral("/one /two"));
        QSignalSpy changed(f.window.get(), &MainWindow::folderListChanged);
        f.window->selectTab(3);
        f.drop({f.folder / "x"});
        // One drop makes the window emit folderListChanged exactly once.
        QCOMPARE(changed.count(), 1);
        std::vector<std::u16string> kept;
        // Collecting gives three entries: the two shown folders and the dropped one appended at
        // index 2. The empty entry is not among them.
        f.window->collectPages(kept);
        QCOMPARE(kept.size(), size_t{3});
        QCOMPARE(toUtf8(kept[2]), f.folder / "x");
    }
};

// QTEST_MAIN supplies main, which runs the private slots in order. The moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(MultiFolderPageTest)
#include "multi_folder_page_test.moc"
