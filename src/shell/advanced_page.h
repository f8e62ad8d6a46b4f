#pragma once
// The page of tab 1, "高度(追加設定)": the advanced output options. Unlike the basic page it
// writes nothing while the person works: `showRecord` fills the controls from the record and
// `collect` writes them back (before a run, a save or a profile switch). Drops on it reach the
// main window.
#include <QWidget>
#include <map>
#include <string>

#include "settings/settings_block.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace kartevo {

class AdvancedPage : public QWidget {
    Q_OBJECT
  public:
    explicit AdvancedPage(SettingsBlock& record, QWidget* parent = nullptr);

    void showRecord();
    void collect();

    // Controls, by the name of the field they show (tests).
    QCheckBox* box(const std::string& name) const;
    QLineEdit* field(const std::string& name) const;
    QComboBox* list(const std::string& name) const;

  protected:
    // Enter and Esc on the page do nothing; in the main window they would end the program.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* buildLeftColumn();
    QWidget* buildRightColumn();
    QCheckBox* makeBox(const char* name);
    QLineEdit* makeField(const char* name);
    QComboBox* makeList(const char* name, const QStringList& entries);
    void applyEnableRules();

    SettingsBlock& record_;
    std::map<std::string, QCheckBox*> boxes_;
    std::map<std::string, QLineEdit*> fields_;
    std::map<std::string, QComboBox*> lists_;
};

}  // namespace kartevo
