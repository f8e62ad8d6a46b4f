#pragma once
// The page of tab 0, "基本(出力設定)": the basic output and sort options. Each control mirrors
// one field of the settings record; some write it on every click or edit, the others when
// the page is collected. The wildcard and "ファイルドロップも含む" have no field: a run reads
// them from the page.
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "collect/collect_context.h"
#include "settings/settings_block.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace kartevo {

class BasicPage : public QWidget {
    Q_OBJECT
  public:
    BasicPage(SettingsBlock& record, QWidget* parent = nullptr);

    // Shows the record. At start-up the wildcard is set to "*.*" as well.
    void showRecord(bool atStartUp = false);
    // Writes the fields the page keeps until it is collected.
    void collect();
    // The options a run reads from the page that have no field in the record.
    BasicPageOptions options() const;

    // The clock of the two "現在時間" buttons.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // Controls, by the name of the field or option they set (tests and the main window).
    QCheckBox* box(const std::string& name) const;
    QPushButton* sortButton(int sortKey) const;
    QLineEdit* field(const std::string& name) const;
    QComboBox* outputKind() const { return outputKind_; }
    QDateEdit* dateEdit(bool end) const { return end ? endDate_ : startDate_; }
    QTimeEdit* timeEdit(bool end) const { return end ? endTime_ : startTime_; }
    QPushButton* nowButton(bool end) const { return end ? endNow_ : startNow_; }

  private:
    QWidget* buildOutputGroup();
    QWidget* buildSortGroup();
    QWidget* buildDateRange();
    QCheckBox* makeBox(const char* name);
    QLineEdit* makeField(const char* name, int width);
    void onBoxClicked(const std::string& name);
    void onSizeUnitClicked(int32_t SettingsBlock::*field);
    void onSortClicked(int sortKey);
    void onHexColourEdited(const QString& text);
    void setRangeNow(bool end);
    void showSortKey();
    void applyEnableRules();

    SettingsBlock& record_;
    std::map<std::string, QCheckBox*> boxes_;
    std::map<std::string, QLineEdit*> fields_;
    std::map<int, QPushButton*> sortButtons_;
    QComboBox* outputKind_ = nullptr;
    QDateEdit* startDate_ = nullptr;
    QTimeEdit* startTime_ = nullptr;
    QDateEdit* endDate_ = nullptr;
    QTimeEdit* endTime_ = nullptr;
    QPushButton* startNow_ = nullptr;
    QPushButton* endNow_ = nullptr;
    QString lastGoodColourText_;
    bool showing_ = false;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};

}  // namespace kartevo
