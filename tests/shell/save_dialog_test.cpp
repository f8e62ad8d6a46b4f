// The save dialog: title, file types and the preselected one, the proposed name and folder,
// the "最終確認" panel, keyboard use, and the path it gives back.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "shell/final_check_panel.h"
#include "shell/list_save_dialog.h"
#include "support/test_support.h"

using namespace kartevo;

class SaveDialogTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives a 1-based type number: 1 to 4 name real entries of the type list, and 9 lies
    // past all five entries.
    void titleTypesAndProposal_data() {
        QTest::addColumn<int>("preselected");
        QTest::newRow("all list types") << 1;
        QTest::newRow("txt") << 2;
        QTest::newRow("html") << 3;
        QTest::newRow("csv") << 4;
        QTest::newRow("out of range") << 9;
    }
    void titleTypesAndProposal() {
        QFETCH(int, preselected);
        test::TempFolder folder;
        SaveDialogRequest request;
        request.folder = folder.path();
        request.fileName = u"一覧.txt";
        request.preselectedType = preselected;
        ListSaveDialog dialog(request);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Kartevo出力ファイル保存"));
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(dialog.nameFilters().size(), 5);
        // Maps the 1-based number to a 0-based combo index (3, html, gives 2); any number above 5
        // falls back to index 0, so the row with 9 expects the first entry.
        const int index = preselected <= 5 ? preselected - 1 : 0;
        QCOMPARE(dialog.directory().absolutePath(), QString::fromStdString(folder.path()));
        // The request carries no finalCheck, so the dialog builds no panel and panel() is null.
        QVERIFY(!dialog.panel());
        dialog.show();
        // The dialog is shown first, then its own Qt child widgets are found by object name; this
        // works only because the native dialog is off.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("一覧.txt"));
        // The type list shows the labels without the patterns behind them.
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        QVERIFY(types);
        // Index 0 is the combined entry and index 4 the catch-all, which with the size check above
        // fixes the five entries' ends.
        QCOMPARE(types->itemText(0), QStringLiteral("対応ファイル(*.txt,*.html,*.csv)"));
        QCOMPARE(types->itemText(4), QStringLiteral("すべてのファイル(*.*)"));
        QCOMPARE(types->currentIndex(), index);
    }

    // The panel starts from the FinalCheck passed by pointer, and choices() reads the widgets back
    // into a new FinalCheck.
    void panelShowsAndReturnsTheChoices() {
        FinalCheck check;
        check.appendToFile = true;
        check.lineWidth = 72;
        SaveDialogRequest request;
        request.finalCheck = &check;
        ListSaveDialog dialog(request);
        FinalCheckPanel* panel = dialog.panel();
        QVERIFY(panel);
        QCOMPARE(panel->title(), QStringLiteral("最終確認"));
        QVERIFY(panel->appendBox()->isChecked());
        QVERIFY(!panel->openBox()->isChecked());
        QCOMPARE(panel->lineWidthField()->text(), QStringLiteral("72"));
        QCOMPARE(panel->treeBox()->text(), QStringLiteral("字下げ形式(ツリーもどき)で出力"));
        panel->appendBox()->setChecked(false);
        panel->treeBox()->setChecked(true);
        panel->lineWidthBox()->setChecked(true);
        // A field holding "9x" must still yield 9, so only the leading digits count.
        panel->lineWidthField()->setText(QStringLiteral("9x"));
        const FinalCheck chosen = panel->choices();
        QVERIFY(!chosen.appendToFile);
        QVERIFY(chosen.treeIndent);
        QVERIFY(chosen.lineWidthEnabled);
        QCOMPARE(chosen.lineWidth, 9);
    }

    // Tab reaches the panel's controls: the dialog works without a mouse.
    void panelIsReachedByKeyboard() {
        FinalCheck check;
        SaveDialogRequest request;
        request.finalCheck = &check;
        ListSaveDialog dialog(request);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QSet<QWidget*> reached;
        // Collects every widget that focus lands on over 60 presses; the checks below need only
        // the two panel controls among them.
        for (int i = 0; i < 60; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached.insert(QApplication::focusWidget());
        }
        QVERIFY(reached.contains(dialog.panel()->appendBox()));
        QVERIFY(reached.contains(dialog.panel()->lineWidthField()));
    }

    // The typed name comes back as typed, in the dialog's folder; completing it is the
    // writer's work.
    void typedNameComesBackInTheFolder() {
        test::TempFolder folder;
        SaveDialogRequest request;
        request.folder = folder.path();
        ListSaveDialog dialog(request);
        dialog.show();
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QStringLiteral("list"));
        // Return accepts the dialog. The path joins the folder and the name exactly as typed, so
        // "list" gains no extension here.
        QTest::keyClick(name, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.chosenPath(), folder / "list");
    }

    void testHookAnswersWithoutShowing() {
        FinalCheck check;
        SaveDialogRequest request;
        request.finalCheck = &check;
        FinalCheck changed;
        changed.openAfterSave = true;
        // The queued answer makes ask() return its path without showing anything and copy its
        // FinalCheck into *request.finalCheck; that copy is why check.openAfterSave turns true.
        ListSaveDialog::setNextAnswer({std::string("/tmp/x.txt"), changed});
        QCOMPARE(ListSaveDialog::ask(nullptr, request), std::optional<std::string>("/tmp/x.txt"));
        QVERIFY(check.openAfterSave);
    }
};

QTEST_MAIN(SaveDialogTest)
#include "save_dialog_test.moc"
