// The advanced page: every box shows and collects its field (two of them inverted), the list
// of the total count's place, the day count's limits, the enable rules, and a record shown
// and collected unchanged.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <cstring>

#include "shell/advanced_page.h"
#include "shell/advanced_page_controls.h"

using namespace kartevo;

// Each test function gets a fresh record and page from init, and QtTest runs init before every
// one. Tests write straight into the record and then call showRecord, or change widgets and then
// call collect, so the two directions are checked separately.
class AdvancedPageTest : public QObject {
    Q_OBJECT
  private:
    // The record sits behind a pointer so its address stays fixed while the page is alive. The
    // tests change record_ directly and expect showRecord to show the change, so the page reads
    // this same object.
    std::unique_ptr<SettingsBlock> record_;
    // Declared after record_, so it is destroyed first. The page therefore never outlives the
    // record it was built on.
    std::unique_ptr<AdvancedPage> page_;

    // Finds a box description by name with a linear search over advancedPageBoxes. An unknown name
    // stops the run through qFatal, so a mistyped data row fails at once instead of returning
    // nothing.
    const AdvancedPageBox& info(const QString& name) {
        for (const auto& b : advancedPageBoxes())
            if (name == QLatin1String(b.name)) return b;
        qFatal("no box %s", qPrintable(name));
    }

  private slots:
    void init() {
        // Built anew each time, so a value left by one test never reaches the next.
        record_ = std::make_unique<SettingsBlock>();
        // The fixed second argument makes every run start from the same defaults.
        // normaliseForDisplay then prepares the record before the page first sees it.
        restoreDefaults(*record_, 1700000000);
        normaliseForDisplay(*record_);
        page_ = std::make_unique<AdvancedPage>(*record_);
        page_->show();
    }

    // Each box shows its field (inverted for txtLineBreaks) and a click reaches the record
    // only when the page is collected.
    void boxShowsAndCollectsItsField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stored");
        // Two rows per box, stored 0 and stored 1, named for example "txtLineBreaks=0", so each
        // box is tried in both directions.
        for (const auto& b : advancedPageBoxes()) {
            QTest::addRow("%s=0", b.name) << QString::fromLatin1(b.name) << 0;
            QTest::addRow("%s=1", b.name) << QString::fromLatin1(b.name) << 1;
        }
    }
    void boxShowsAndCollectsItsField() {
        QFETCH(QString, name);
        QFETCH(int, stored);
        const AdvancedPageBox& b = info(name);
        // field is a pointer to an int member of SettingsBlock. This writes the value without
        // going through the page.
        record_.get()->*(b.field) = stored;
        page_->showRecord();
        QCheckBox* box = page_->box(b.name);
        // An inverted box shows the opposite of its field. For txtLineBreaks, stored 0 shows
        // ticked and stored 1 shows unticked.
        QCOMPARE(box->isChecked(), b.inverted ? stored == 0 : stored == 1);
        QVERIFY(!box->toolTip().isEmpty());
        box->click();
        // The click changes only the widget. The record keeps its old value until collect.
        QCOMPARE(record_.get()->*(b.field), stored);
        page_->collect();
        // After collect the field is flipped, 0 to 1 or 1 to 0. This holds for inverted boxes too,
        // because both showing and collecting invert.
        QCOMPARE(record_.get()->*(b.field), 1 - stored);
    }

    void unickingLineBreaksStoresOne() {
        record_->txtLineBreaks = 0;
        page_->showRecord();
        QCheckBox* box = page_->box("txtLineBreaks");
        QVERIFY(box->isChecked());
        box->click();
        page_->collect();
        QCOMPARE(record_->txtLineBreaks, 1);
    }

    // The list shows entry (stored XOR 1); a value other than 0 and 1 is taken as 0.
    void totalCountPlace_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("collected");
        // Stored 1 gives entry 1 XOR 1 = 0, the first entry. Stored 0 gives entry 1.
        QTest::newRow("top") << 1 << QStringLiteral("上段") << 1;
        QTest::newRow("bottom") << 0 << QStringLiteral("下段") << 0;
        // An out-of-range value is shown as the entry for 0, and collect writes back 0. A damaged
        // value is therefore replaced, not kept.
        QTest::newRow("damaged 7") << 7 << QStringLiteral("下段") << 0;
        QTest::newRow("damaged -1") << -1 << QStringLiteral("下段") << 0;
    }
    void totalCountPlace() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        QFETCH(int, collected);
        record_->totalCountPosition = stored;
        page_->showRecord();
        QCOMPARE(page_->list("totalCountPosition")->currentText(), shown);
        page_->collect();
        QCOMPARE(record_->totalCountPosition, collected);
    }

    void choosingTheTotalCountPlace_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("stored");
        QTest::newRow("上段") << QStringLiteral("上段") << 1;
        QTest::newRow("下段") << QStringLiteral("下段") << 0;
    }
    void choosingTheTotalCountPlace() {
        QFETCH(QString, entry);
        QFETCH(int, stored);
        QComboBox* list = page_->list("totalCountPosition");
        // No showRecord is needed first, because init already showed the record. The entry is
        // chosen by its text, so this test also fails if the list lacks that text.
        list->setCurrentIndex(list->findText(entry));
        page_->collect();
        QCOMPARE(record_->totalCountPosition, stored);
    }

    // The day count as typed, read as a decimal number and kept within 0..100.
    void dayCountLimits_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        // Values above 100 are cut to 100 and values below 0 are raised to 0. "12日" keeps its
        // leading 12, "+7" accepts the sign, and text or empty input gives 0. The twenty-digit
        // rows must clamp rather than wrap.
        QTest::newRow("150") << QStringLiteral("150") << 100;
        QTest::newRow("-5") << QStringLiteral("-5") << 0;
        QTest::newRow("100") << QStringLiteral("100") << 100;
        QTest::newRow("101") << QStringLiteral("101") << 100;
        QTest::newRow("0") << QStringLiteral("0") << 0;
        QTest::newRow("30") << QStringLiteral("30") << 30;
        QTest::newRow("+7") << QStringLiteral("+7") << 7;
        QTest::newRow("leading blanks") << QStringLiteral("  42") << 42;
        QTest::newRow("digits then text") << QStringLiteral("12日") << 12;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("text") << QStringLiteral("abc") << 0;
        QTest::newRow("huge") << QStringLiteral("99999999999999999999") << 100;
        QTest::newRow("huge negative") << QStringLiteral("-99999999999999999999") << 0;
    }
    void dayCountLimits() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        // 55 matches none of the expected results, so every row shows that collect really wrote a
        // value rather than leaving the old one.
        record_->dropDateRangeDays = 55;
        page_->field("dropDateRangeDays")->setText(typed);
        page_->collect();
        QCOMPARE(record_->dropDateRangeDays, stored);
    }

    void choicesAndTexts() {
        record_->charFilterMode = 1;
        record_->capacityPosition = 1;
        setFieldText(record_->charFilterText, u".cpp/.h");
        page_->showRecord();
        QCOMPARE(page_->list("charFilterMode")->currentText(), QStringLiteral("破棄"));
        QCOMPARE(page_->list("capacityPosition")->currentText(), QStringLiteral("下段"));
        // targetFolderName is not set here, so this is the text that restoreDefaults put there.
        QCOMPARE(page_->field("targetFolderName")->text(), QStringLiteral("ターゲットフォルダ："));
        QCOMPARE(page_->field("charFilterText")->text(), QStringLiteral(".cpp/.h"));
        page_->list("charFilterMode")->setCurrentIndex(0);
        page_->list("capacityPosition")->setCurrentIndex(0);
        page_->field("targetFolderName")->setText(QStringLiteral("対象："));
        // The text typed is 1200 characters long, but the collected field holds only 999 UTF-16
        // units of it.
        page_->field("charFilterText")->setText(QString(1200, QLatin1Char('a')));
        page_->collect();
        QCOMPARE(record_->charFilterMode, 0);
        QCOMPARE(record_->capacityPosition, 0);
        QVERIFY(fieldText(record_->targetFolderName) == u"対象：");
        QCOMPARE(fieldText(record_->charFilterText).size(), size_t{999});
    }

    // The filter's text and mode follow the filter box; the folder name follows its box.
    void enableRules_data() {
        QTest::addColumn<bool>("filter");
        QTest::addColumn<bool>("rename");
        // All four combinations, to show that each box governs only its own controls.
        QTest::newRow("both off") << false << false;
        QTest::newRow("filter on") << true << false;
        QTest::newRow("rename on") << false << true;
        QTest::newRow("both on") << true << true;
    }
    void enableRules() {
        QFETCH(bool, filter);
        QFETCH(bool, rename);
        record_->charFilterEnabled = filter;
        record_->renameTargetFolder = rename;
        page_->showRecord();
        QCOMPARE(page_->field("charFilterText")->isEnabled(), filter);
        QCOMPARE(page_->list("charFilterMode")->isEnabled(), filter);
        QCOMPARE(page_->field("targetFolderName")->isEnabled(), rename);
        // Clicking changes the enabled state at once, with no collect in between.
        page_->box("charFilterEnabled")->click();
        page_->box("renameTargetFolder")->click();
        QCOMPARE(page_->field("charFilterText")->isEnabled(), !filter);
        QCOMPARE(page_->list("charFilterMode")->isEnabled(), !filter);
        QCOMPARE(page_->field("targetFolderName")->isEnabled(), !rename);
    }

    // Showing and collecting without a change leaves every byte of the record as it was, so
    // that ending the program finds nothing changed.
    void showThenCollectChangesNothing() {
        // These values are not left at their defaults, including the inverted field and the list
        // field, so the round trip passes through both inversions.
        record_->dropDateRangeDays = 12;
        record_->txtLineBreaks = 1;
        record_->totalCountPosition = 1;
        const SettingsBlock before = *record_;
        page_->showRecord();
        page_->collect();
        // memcmp compares raw bytes. Even rewriting a text field with equal text but different
        // bytes after it would fail this.
        QVERIFY(std::memcmp(&before, record_.get(), sizeof(SettingsBlock)) == 0);
    }

    // Drops and the keys that end the program belong to the main window, not to the page.
    void dropsAndEnterPassThrough() {
        QVERIFY(!page_->acceptDrops());
        // Each text field also refuses drops itself, not just the page around it.
        for (const char* name : {"targetFolderName", "charFilterText", "dropDateRangeDays"})
            QVERIFY(!page_->field(name)->acceptDrops());
        // The Return key event is sent straight to the page, and its accepted flag is checked
        // afterwards.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(page_.get(), &enter);
        QVERIFY(enter.isAccepted());
    }
};

// QTEST_MAIN creates the application object and runs each private slot, calling init before each
// test function.
QTEST_MAIN(AdvancedPageTest)
#include "advanced_page_test.moc"
