#pragma once
// The save dialog of a list: "Kartevo出力ファイル保存", five file types and the "最終確認"
// panel. Qt's own file dialog, so that the panel can sit inside it and every control is
// reached by keyboard.
#include <QFileDialog>
#include <optional>
#include <string>

#include "collect/interaction.h"

namespace kartevo {

class FinalCheckPanel;

class ListSaveDialog : public QFileDialog {
    Q_OBJECT
  public:
    ListSaveDialog(const SaveDialogRequest& request, QWidget* parent = nullptr);

    FinalCheckPanel* panel() const { return panel_; }
    // The chosen path as the person left it; the writer completes a missing ending.
    std::string chosenPath() const;

    // Shows the dialog (or takes the next answer set by a test) and writes the panel's
    // choices back into the request's FinalCheck. Nothing when the person cancelled.
    static std::optional<std::string> ask(QWidget* parent, const SaveDialogRequest& request);

    // Test hooks: the next dialog is not shown and gives `path` (nothing: cancelled), with
    // the panel set to `panel` when given.
    struct NextAnswer {
        std::optional<std::string> path;
        std::optional<FinalCheck> panel;
    };
    static void setNextAnswer(NextAnswer answer);
    // The request of the last dialog asked for (for tests).
    static SaveDialogRequest lastRequest();

    static QStringList fileTypes();

  private:
    FinalCheckPanel* panel_ = nullptr;
};

}  // namespace kartevo
