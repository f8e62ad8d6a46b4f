#pragma once
// The page of tab 4, "情報表示": version and release date, the archiver lines, the memory
// lines (refreshed every second), the title buttons and start-up box, the support link and
// the start of the updater.
#include <QWidget>
#include <functional>
#include <string>

#include "platform/process_starter.h"
#include "settings/settings_block.h"
#include "shell/memory_lines.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace kartevo {

class SupportLink;

class InformationPage : public QWidget {
    Q_OBJECT
  public:
    InformationPage(SettingsBlock& record, std::string programFolder, QWidget* parent = nullptr);

    static constexpr const char* kSupportPage = "http://www.kartevo.example/support/";

    // The title box shows the inverse of noTitleAtStart.
    void showRecord();

    // Seams for tests: how the updater is started and where the memory figures come from.
    void setProcessStarter(ProcessStarter* starter) { starter_ = starter; }
    void setMemorySource(std::function<MemoryFigures()> source);
    // Asks and starts the updater, as the button does.
    void startUpdate();

    QLabel* memoryLabel() const { return memory_; }
    QLabel* archiverLabel() const { return archivers_; }
    QCheckBox* titleBox() const { return titleBox_; }
    QPushButton* titleButton(bool staying) const { return staying ? title2_ : title1_; }
    QPushButton* updateButton() const { return update_; }
    SupportLink* supportLink() const { return link_; }
    QTimer* memoryTimer() const { return timer_; }

  signals:
    void titleWindowRequested(bool staying);
    // The start-up box was clicked: the title window is to be shown at start-up or not.
    void titleAtStartChanged(bool shown);
    // The updater has started: the program is to end at once, saving nothing.
    void updaterStarted();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void refreshMemory();

    SettingsBlock& record_;
    std::string programFolder_;
    ProcessStarterSpawn spawn_;
    ProcessStarter* starter_ = &spawn_;
    std::function<MemoryFigures()> memorySource_ = currentMemoryFigures;
    QLabel* archivers_ = nullptr;
    QLabel* memory_ = nullptr;
    QCheckBox* titleBox_ = nullptr;
    QPushButton* title1_ = nullptr;
    QPushButton* title2_ = nullptr;
    QPushButton* update_ = nullptr;
    SupportLink* link_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace kartevo
