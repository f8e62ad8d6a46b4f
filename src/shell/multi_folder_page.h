#pragma once
// The multi-folder page of tab 3: a list of folders gathered by drops, reordered by four
// move buttons, and listed together by "リスト実行". The page edits its own copy of the list;
// `collect` hands it to the kept folder list (what the run lists and the profile's folder
// list file keeps) and `showKeptFolders` fills the page from it.
#include <QWidget>
#include <string>
#include <vector>

#include "shell/folder_list_moves.h"

class QPushButton;
class QTableWidget;

namespace kartevo {

class MultiFolderPage : public QWidget {
    Q_OBJECT
  public:
    explicit MultiFolderPage(QWidget* parent = nullptr);

    // The kept folder list. Empty entries (a damaged folder list file) name no folder and are
    // left out.
    const std::vector<std::u16string>& keptFolders() const { return kept_; }
    void setKeptFolders(std::vector<std::u16string> folders);

    void showKeptFolders();
    void collect();

    // Adds the dropped paths that are folders; files and paths that cannot be read are left
    // out. True when a row was added.
    bool addDroppedFolders(const QStringList& paths);
    // After the list has been written: the kept list and the page are emptied.
    void clearAfterRun();

    // Set by every change of the page's list; makes the exit question appear although the
    // record is unchanged.
    bool folderListChanged() const { return changed_; }
    void clearFolderListChanged() { changed_ = false; }

    enum class Move { Top, Up, Down, Bottom };
    void move(Move move);
    void deleteSelected();
    void clearAll();

    // The rows as the page shows them (tests).
    FolderRows rows() const;
    QTableWidget* table() const { return table_; }
    QPushButton* moveButton(Move move) const { return moveButtons_[static_cast<int>(move)]; }
    QPushButton* runButton() const { return run_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* clearButton() const { return clear_; }

  signals:
    // "リスト実行": the page has been collected; the kept folders are to be listed.
    void runRequested();
    void folderListEdited();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void setRows(const FolderRows& rows);
    void appendRow(const QString& text);
    void markChanged();

    std::vector<std::u16string> kept_;
    QTableWidget* table_ = nullptr;
    QPushButton* moveButtons_[4] = {};
    QPushButton* run_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* clear_ = nullptr;
    bool changed_ = false;
};

}  // namespace kartevo
