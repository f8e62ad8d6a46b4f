/*
 * Shows a non-native Qt save dialog for a list, with an optional final-check panel added at its
 * bottom, and writes the panel's choices back through the request. ask is the single entry point:
 * it first records the request, then either uses a one-shot answer queued by setNextAnswer or runs
 * the dialog modally. The file-scope mutex guards that queued answer and the last request, so
 * tests may set and read them from another thread.
 */
#include "shell/list_save_dialog.h"

#include <QGridLayout>
#include <mutex>

#include "shell/final_check_panel.h"

namespace kartevo {

namespace {

std::mutex guard;
// One-shot: ask takes it and clears it, so only the next dialog is skipped.
std::optional<ListSaveDialog::NextAnswer> nextAnswer;
// The request most recently seen by ask, without its finalCheck pointer.
SaveDialogRequest lastSeen;

}  // namespace

QStringList ListSaveDialog::fileTypes() {
    // The label is what the person sees; the patterns in the last parentheses are hidden.
    return {QStringLiteral("対応ファイル(*.txt,*.html,*.csv) (*.txt *.csv *.html *.htm)"),
            QStringLiteral("txtファイル(*.txt) (*.txt)"),
            QStringLiteral("htmlファイル(*.html) (*.html *.htm)"),
            QStringLiteral("csvファイル(*.csv) (*.csv)"),
            QStringLiteral("すべてのファイル(*.*) (*)")};
}

ListSaveDialog::ListSaveDialog(const SaveDialogRequest& request, QWidget* parent)
    : QFileDialog(parent, QStringLiteral("Kartevo出力ファイル保存")) {
    setOption(QFileDialog::DontUseNativeDialog);
    // The writer asks before overwriting, in its own words.
    setOption(QFileDialog::DontConfirmOverwrite);
    setOption(QFileDialog::HideNameFilterDetails);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters(fileTypes());
    // Out-of-range types fall back to the first filter; for example 0 or 7 both select the
    // combined txt/html/csv type, while 3 selects the html one.
    const int type =
        request.preselectedType >= 1 && request.preselectedType <= 5 ? request.preselectedType : 1;
    selectNameFilter(fileTypes().at(type - 1));
    if (!request.folder.empty()) setDirectory(QFile::decodeName(request.folder.c_str()));
    const QString proposed = QString::fromStdU16String(request.fileName);
    if (!proposed.isEmpty()) selectFile(proposed);
    if (request.finalCheck) {
        panel_ = new FinalCheckPanel(this);
        panel_->show(*request.finalCheck);
        // The panel is placed only when the dialog's layout is a grid; it takes a new last row
        // spanning every column.
        if (auto* grid = qobject_cast<QGridLayout*>(layout()))
            grid->addWidget(panel_, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

std::string ListSaveDialog::chosenPath() const {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return {};
    // Only the first selected file counts, converted with the local file-name encoding; empty when
    // nothing is selected.
    return QFile::encodeName(files.first()).toStdString();
}

std::optional<std::string> ListSaveDialog::ask(QWidget* parent, const SaveDialogRequest& request) {
    std::optional<NextAnswer> answer;
    {
        std::lock_guard lock(guard);
        lastSeen = request;
        // Cleared so the stored copy keeps no pointer into the caller's FinalCheck after ask
        // returns.
        lastSeen.finalCheck = nullptr;
        answer = std::exchange(nextAnswer, std::nullopt);
    }
    if (answer) {
        // The queued panel is copied only if the test gave one and the request has a FinalCheck to
        // receive it.
        if (answer->panel && request.finalCheck) *request.finalCheck = *answer->panel;
        // May be empty, which the caller reads as a cancel.
        return answer->path;
    }
    ListSaveDialog dialog(request, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // The panel's choices are written back even if the chosen path later turns out empty.
    if (request.finalCheck && dialog.panel()) *request.finalCheck = dialog.panel()->choices();
    const std::string path = dialog.chosenPath();
    if (path.empty()) return std::nullopt;
    return path;
}

void ListSaveDialog::setNextAnswer(NextAnswer answer) {
    std::lock_guard lock(guard);
    nextAnswer = std::move(answer);
}

SaveDialogRequest ListSaveDialog::lastRequest() {
    std::lock_guard lock(guard);
    return lastSeen;
}

}  // namespace kartevo
