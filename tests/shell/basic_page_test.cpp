// The basic page: what each control writes and when, the enable rules, the number and colour
// fields, and a damaged record.
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>

#include "shell/basic_page.h"
#include "shell/basic_page_controls.h"
#include "shell/message_boxes.h"
#include "shell/page_numbers.h"

using namespace kartevo;

// The page is built on record_ by reference. The tests read record_ right after a click to tell an
// instant write from one made only by collect.
class BasicPageTest : public QObject {
    Q_OBJECT
  private:
    // Held by value, so init resets it in place. Its address stays the same for the new page.
    SettingsBlock record_{};
    std::unique_ptr<BasicPage> page_;

  private slots:
    void init() {
        record_ = SettingsBlock{};
        restoreDefaults(record_, 1700000000);
        normaliseForDisplay(record_);
        page_ = std::make_unique<BasicPage>(record_);
        // With true, showRecord also resets the wildcard field to "*.*", as
        // wildcardIsEverythingAtStartOnly checks.
        page_->showRecord(true);
        page_->show();
        // Clears the memory of shown messages so lastShown cannot report a message from an earlier
        // test.
        MessageBoxes::forgetShown();
    }

    // Every box: clicking it changes its field at once or only when the page is collected.
    void boxWritesItsField_data() {
        QTest::addColumn<QString>("name");
        for (const auto& b : basicPageBoxes()) {
            const std::string name = b.name;
            // The three size-unit boxes clear one another when clicked, so sizeUnitsAreExclusive
            // tests them on their own.
            if (name == "sizeInKB" || name == "sizeInMB" || name == "sizeAuto") continue;
            QTest::newRow(b.name) << QString::fromLatin1(b.name);
        }
    }
    void boxWritesItsField() {
        QFETCH(QString, name);
        const std::string key = name.toStdString();
        const BasicPageBox* info = nullptr;
        for (const auto& b : basicPageBoxes())
            if (key == b.name) info = &b;
        QVERIFY(info);
        QCheckBox* box = page_->box(key);
        // Enable rules may leave a box disabled, for example padWithTabs while nameWidthEnabled is
        // 0. QAbstractButton::click does nothing on a disabled button.
        box->setEnabled(true);
        const int32_t before = record_.*(info->field);
        (box)->click();
        // These boxes are not inverted: stored 0 becomes ticked after one click.
        QCOMPARE(box->isChecked(), before == 0);
        // Each box description says whether its write happens during the click itself or only when
        // the page is collected.
        if (info->write == WriteTime::AtOnce) {
            QCOMPARE(record_.*(info->field), before == 0 ? 1 : 0);
        } else {
            QCOMPARE(record_.*(info->field), before);
            page_->collect();
            QCOMPARE(record_.*(info->field), before == 0 ? 1 : 0);
        }
    }

    // The unit boxes exclude each other; clicking the ticked one leaves none ticked.
    void sizeUnitsAreExclusive_data() {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("ticked");  // KB, MB, Auto or empty
        QTest::newRow("KB") << QStringList{QStringLiteral("sizeInKB")} << QStringLiteral("KB");
        // Clicking the ticked KB box again leaves all three fields at 0. A second click unticks
        // the box; it does not keep it as a radio button would.
        QTest::newRow("KB twice") << QStringList{QStringLiteral("sizeInKB"),
                                                 QStringLiteral("sizeInKB")}
                                  << QString();
        QTest::newRow("KB then MB")
            << QStringList{QStringLiteral("sizeInKB"), QStringLiteral("sizeInMB")}
            << QStringLiteral("MB");
        QTest::newRow("MB then auto")
            << QStringList{QStringLiteral("sizeInMB"), QStringLiteral("sizeAuto")}
            << QStringLiteral("Auto");
    }
    void sizeUnitsAreExclusive() {
        QFETCH(QStringList, clicks);
        QFETCH(QString, ticked);
        // No collect follows, so the unit boxes must write their fields during the click.
        for (const QString& name : clicks) (page_->box(name.toStdString()))->click();
        QCOMPARE(record_.sizeInKB, ticked == QStringLiteral("KB") ? 1 : 0);
        QCOMPARE(record_.sizeInMB, ticked == QStringLiteral("MB") ? 1 : 0);
        QCOMPARE(record_.sizeAuto, ticked == QStringLiteral("Auto") ? 1 : 0);
        QCOMPARE(page_->box("sizeInKB")->isChecked(), record_.sizeInKB == 1);
        QCOMPARE(page_->box("sizeInMB")->isChecked(), record_.sizeInMB == 1);
        QCOMPARE(page_->box("sizeAuto")->isChecked(), record_.sizeAuto == 1);
    }

    void sortButtonsTickExactlyTheirKey() {
        // The order 0, 4, 1, 2, 3 means each click moves away from a different previously ticked
        // key.
        for (int key : {0, 4, 1, 2, 3}) {
            QPushButton* button = page_->sortButton(key);
            (button)->click();
            QCOMPARE(record_.sortKey, key);
            for (int other = 0; other <= 4; ++other)
                QCOMPARE(page_->sortButton(other)->isChecked(), other == key);
            // Clicking the ticked button leaves it ticked.
            (button)->click();
            QVERIFY(button->isChecked());
        }
    }

    void enableRules() {
        // padWithTabs starts ticked but is disabled, because nameWidthEnabled is 0.
        record_.nameWidthEnabled = 0;
        record_.padWithTabs = 1;
        page_->showRecord();
        QVERIFY(!page_->field("nameWidth")->isEnabled());
        QVERIFY(!page_->box("padWithTabs")->isEnabled());
        QVERIFY(!page_->box("tabWidth8")->isEnabled());
        (page_->box("nameWidthEnabled"))->click();
        QVERIFY(page_->field("nameWidth")->isEnabled());
        QVERIFY(page_->box("padWithTabs")->isEnabled());
        QVERIFY(page_->box("tabWidth8")->isEnabled());
        (page_->box("padWithTabs"))->click();
        // tabWidth8 needs both nameWidthEnabled and padWithTabs ticked. Unticking padWithTabs
        // disables it again.
        QVERIFY(!page_->box("tabWidth8")->isEnabled());

        record_.ignoreFolderHierarchy = 0;
        page_->showRecord();
        QVERIFY(!page_->box("sortIncludesDroppedFiles")->isEnabled());
        (page_->box("ignoreFolderHierarchy"))->click();
        QVERIFY(page_->box("sortIncludesDroppedFiles")->isEnabled());
        page_->box("sortIncludesDroppedFiles")->setChecked(true);
        // options() reflects the box state at once, without a collect.
        QVERIFY(page_->options().sortIncludesDroppedFiles);
    }

    void numberFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("width") << QStringLiteral("nameWidth") << QStringLiteral("42") << 42;
        QTest::newRow("width letters") << QStringLiteral("nameWidth") << QStringLiteral("abc") << 0;
        // Only the leading digits count: "12x3" stores 12.
        QTest::newRow("width leading digits")
            << QStringLiteral("nameWidth") << QStringLiteral("12x3") << 12;
        QTest::newRow("line width") << QStringLiteral("lineWidth") << QStringLiteral("80") << 80;
        // A number too large for 32 bits stores 2147483647 rather than wrapping.
        QTest::newRow("line width huge")
            << QStringLiteral("lineWidth") << QStringLiteral("99999999999999") << 2147483647;
        QTest::newRow("depth") << QStringLiteral("searchDepth") << QStringLiteral("3") << 3;
        // For search depth, an empty field, 0 and -1 all store -1.
        QTest::newRow("depth cleared") << QStringLiteral("searchDepth") << QString() << -1;
        QTest::newRow("depth zero") << QStringLiteral("searchDepth") << QStringLiteral("0") << -1;
        QTest::newRow("depth -1") << QStringLiteral("searchDepth") << QStringLiteral("-1") << -1;
    }
    void numberFields() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QLineEdit* edit = page_->field(field.toStdString());
        // nameWidth may be disabled by the enable rules, and keyClicks on a disabled field types
        // nothing.
        edit->setEnabled(true);
        edit->clear();
        // Typing goes key by key and the field is read with no collect. The record therefore
        // follows each keystroke.
        QTest::keyClicks(edit, typed);
        const int32_t value = field == QStringLiteral("nameWidth")   ? record_.nameWidth
                              : field == QStringLiteral("lineWidth") ? record_.lineWidth
                                                                     : record_.searchDepth;
        QCOMPARE(value, stored);
    }

    void clearedDepthReadsMinusOneWhenShownAgain() {
        page_->field("searchDepth")->clear();
        page_->showRecord();
        QCOMPARE(page_->field("searchDepth")->text(), QStringLiteral("-1"));
    }

    void hexColour_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("warned");
        QTest::newRow("ff8800") << QStringLiteral("ff8800") << 0xff8800 << false;
        QTest::newRow("upper case") << QStringLiteral("FF8800") << 0xff8800 << false;
        // Only the last six hex digits count: "1ff8800" stores 0xff8800.
        QTest::newRow("last six digits count") << QStringLiteral("1ff8800") << 0xff8800 << false;
        QTest::newRow("empty is black") << QString() << 0 << false;
        // The 'g' is refused with a warning, the field goes back to "12", and the stored value is
        // 0x12.
        QTest::newRow("12g keeps 12") << QStringLiteral("12g") << 0x12 << true;
    }
    void hexColour() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(bool, warned);
        QLineEdit* edit = page_->field("htmlBackColor");
        edit->clear();
        // The answer is queued before typing, because the warning appears during keyClicks.
        if (warned) MessageBoxes::setNextAnswer(true);
        QTest::keyClicks(edit, typed);
        QCOMPARE(record_.htmlBackColor, stored);
        const auto shown = MessageBoxes::lastShown();
        QCOMPARE(shown.has_value(), warned);
        if (warned) {
            QCOMPARE(shown->caption, QStringLiteral("16進数チェック"));
            QCOMPARE(shown->text, QStringLiteral("16進コード0～9、a～f以外は使えません。"));
            QCOMPARE(edit->text(), QStringLiteral("12"));
        }
    }

    void colourShownAsSixLowerCaseDigits() {
        record_.htmlBackColor = 0xAB;
        page_->showRecord();
        // 0xAB is shown padded to six lower-case digits.
        QCOMPARE(page_->field("htmlBackColor")->text(), QStringLiteral("0000ab"));
        QCOMPARE(hexColourText(0xFF8800), QStringLiteral("ff8800"));
    }

    void damagedRecordIsShownSanely() {
        record_.sortKey = 7;
        record_.outputKindIndex = 9;
        record_.nameWidth = -5;
        record_.searchDepth = -20;
        record_.namesOnly = 5;
        page_->showRecord();
        // A sortKey outside 0..4 ticks no sort button.
        for (int key = 0; key <= 4; ++key) QVERIFY(!page_->sortButton(key)->isChecked());
        // An out-of-range output kind is shown as entry 0, and collect later writes that 0 back.
        QCOMPARE(page_->outputKind()->currentIndex(), 0);
        QCOMPARE(page_->field("nameWidth")->text(), QStringLiteral("-5"));
        QCOMPARE(record_.nameWidth, -5);  // showing changes nothing
        // Any non-zero value shows the box ticked. A click then writes 0 at once.
        QVERIFY(page_->box("namesOnly")->isChecked());
        (page_->box("namesOnly"))->click();
        QCOMPARE(record_.namesOnly, 0);
        page_->collect();
        QCOMPARE(record_.outputKindIndex, 0);
    }

    void wildcardIsEverythingAtStartOnly() {
        QCOMPARE(page_->options().wildcard, std::u16string(u"*.*"));
        page_->field("wildcard")->setText(QStringLiteral("*.txt"));
        page_->showRecord(false);
        QCOMPARE(page_->options().wildcard, std::u16string(u"*.txt"));
        page_->showRecord(true);
        QCOMPARE(page_->options().wildcard, std::u16string(u"*.*"));
    }

    void nowButtonsSetTheirEnd() {
        const QDateTime now(QDate(2024, 5, 1), QTime(12, 34, 56));
        // setClock replaces the time source, so the now buttons give a known instant.
        page_->setClock([now] { return now; });
        (page_->nowButton(true))->click();
        QCOMPARE(page_->dateEdit(true)->date(), now.date());
        QCOMPARE(page_->timeEdit(true)->time(), now.time());
        QCOMPARE(record_.rangeEndDate, now.toSecsSinceEpoch());
        QVERIFY(page_->dateEdit(false)->date() != now.date());
        (page_->nowButton(false))->click();
        QCOMPARE(record_.rangeStartTime, now.toSecsSinceEpoch());
    }

    void pickersAreCollected() {
        page_->dateEdit(false)->setDate(QDate(2020, 1, 2));
        page_->timeEdit(false)->setTime(QTime(3, 4, 5));
        page_->collect();
        const QDateTime start(QDate(2020, 1, 2), QTime(3, 4, 5));
        // Both the start date field and the start time field get the full seconds of the combined
        // date and time.
        QCOMPARE(record_.rangeStartDate, start.toSecsSinceEpoch());
        QCOMPARE(record_.rangeStartTime, start.toSecsSinceEpoch());
    }

    void everyControlHasItsTooltip() {
        for (const auto& b : basicPageBoxes()) QVERIFY(!page_->box(b.name)->toolTip().isEmpty());
        for (int key = 0; key <= 4; ++key) QVERIFY(!page_->sortButton(key)->toolTip().isEmpty());
        for (const char* f : {"nameWidth", "lineWidth", "htmlBackColor", "searchDepth", "wildcard"})
            QVERIFY2(!page_->field(f)->toolTip().isEmpty(), f);
        // The duration is in milliseconds, so this tooltip stays up for ten seconds.
        QCOMPARE(page_->box("sortIncludesDroppedFiles")->toolTipDuration(), 10000);
    }
};

QTEST_MAIN(BasicPageTest)
#include "basic_page_test.moc"
