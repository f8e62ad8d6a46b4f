#pragma once
// The whole-drive page, the upper part of tab 2 "拡張機能": a list of the mounted real file
// systems and "丸ごと一覧実行", which lists the chosen one whole, with its capacity lines. The
// page takes its own drops: one dropped item selects the file system that holds it.
#include <QWidget>
#include <vector>

#include "settings/settings_block.h"
#include "shell/mounted_file_systems.h"

class QComboBox;
class QPushButton;

namespace kartevo {

class WholeDrivePage : public QWidget {
    Q_OBJECT
  public:
    WholeDrivePage(AppState& state, std::vector<MountedFileSystem> systems,
                   QWidget* parent = nullptr);

    // Replaces the listed file systems (the first is selected).
    void setFileSystems(std::vector<MountedFileSystem> systems);
    // Selects entry `savedDrive` when it exists (the main window does it when the drive
    // position is kept).
    void selectSavedDrive();
    // The mount point of the selected entry; empty when there is none.
    QString selectedMountPoint() const;

    QComboBox* driveList() const { return drives_; }
    QPushButton* runButton() const { return run_; }

  signals:
    // The chosen file system is to be listed whole; an empty mount point when none is listed.
    void runRequested(const QString& mountPoint);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    AppState& state_;
    std::vector<MountedFileSystem> systems_;
    QComboBox* drives_ = nullptr;
    QPushButton* run_ = nullptr;
};

}  // namespace kartevo
