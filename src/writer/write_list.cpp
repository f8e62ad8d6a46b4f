/*
 * Writes one list to the clipboard or a file. It snapshots the page options the save dialog may
 * change and puts them back on every return. It sorts all entries when folder hierarchy is
 * ignored, settles the path (given, or chosen in the dialog and completed), refuses paths that are
 * neither a regular file nor absent, and asks before overwriting. It then hands off to the CSV,
 * HTML or text writer by the name's ending, and after a successful write puts the collected text
 * on the clipboard or opens the file.
 */
#include "writer/write_list.h"

#include <algorithm>
#include <cerrno>

#include "collect/sorting.h"
#include "platform/utf.h"
#include "writer/csv_list.h"
#include "writer/html_list.h"
#include "writer/list_output.h"
#include "writer/list_texts.h"
#include "writer/text_list.h"

namespace kartevo {

namespace {

// The page settings that the save dialog's panel may change for one list.
struct RememberedOptions {
    // The same seven settings that of copies and restore writes back; a field added here must be
    // added to both.
    int32_t appendToFile, openAfterSave, relativePaths, computeMd5, lineWidthEnabled, lineWidth,
        treeIndent;

    static RememberedOptions of(const SettingsBlock& s) {
        return {s.appendToFile,     s.openAfterSave, s.relativePaths, s.computeMd5,
                s.lineWidthEnabled, s.lineWidth,     s.treeIndent};
    }
    void restore(SettingsBlock& s) const {
        s.appendToFile = appendToFile;
        s.openAfterSave = openAfterSave;
        s.relativePaths = relativePaths;
        s.computeMd5 = computeMd5;
        s.lineWidthEnabled = lineWidthEnabled;
        s.lineWidth = lineWidth;
        s.treeIndent = treeIndent;
    }
};

enum class ListFormat { Text, Csv, Html };

ListFormat formatOf(const std::string& path) {
    // Endings are compared with their case as written, so a name ending in .CSV becomes a text
    // list.
    if (path.ends_with(".csv")) return ListFormat::Csv;
    if (path.ends_with(".html") || path.ends_with(".htm")) return ListFormat::Html;
    return ListFormat::Text;
}

int preselectedTypeOf(std::u16string file) {
    // Only ASCII capitals are lowered (A is 65, a is 97, hence +32), so the endings below match in
    // any ASCII case.
    for (auto& c : file) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
    if (file.ends_with(u".txt")) return 2;
    if (file.ends_with(u".htm") || file.ends_with(u".html")) return 3;
    if (file.ends_with(u".csv")) return 4;
    // 2, 3 or 4 for the three list endings, 1 for any other name.
    return 1;
}

// The dialog's name, completed to a list file name: a final "." gets "txt", a name without
// an ending gets ".txt".
std::string completeFileName(std::string path) {
    // Examples: "list." becomes "list.txt", and "list" becomes "list.txt". "a.v/list" also gains
    // ".txt" because its only dot lies before the last slash, while "a.csv" stays as it is.
    if (!path.empty() && path.back() == '.') path += "txt";
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".txt";
    return path;
}

// A list is written only where a regular file (or a link to one) is or where nothing is yet:
// a FIFO, device or folder is refused before anyone is asked about overwriting it.
bool isListFileOrAbsent(FileSystem& fs, const std::string& path) {
    FileStatus status;
    // When the status cannot be read, only a missing entry (ENOENT) counts as absent; any other
    // error refuses the path.
    if (!fs.status(FileSystem::kCurrentFolder, path, true, status)) return errno == ENOENT;
    return status.kind == EntryKind::File;
}

}  // namespace

void reportWriteFailure(Interaction& ui) {
    ui.showMessage(
        u"ファイルの生成または書き出しに失敗しました。\n"
        u"ファイルが他のアプリケーションによって使われていないか確認してください。\n"
        u"または隠し属性や読み込み属性になっていないことも確認してください。",
        u"Kartevo書き出しエラー", MessageIcon::Error);
}

WriteOutcome WriteList(WriterContext& c) {
    SettingsBlock& s = c.settings;
    ListJob& job = c.job;
    const RememberedOptions remembered = RememberedOptions::of(s);
    // Declared after the snapshot it refers to, so it is destroyed first and restores the settings
    // on every return while remembered is still alive.
    struct RestoreOnExit {
        const RememberedOptions& options;
        SettingsBlock& settings;
        ~RestoreOnExit() { options.restore(settings); }
    } restoreOnExit{remembered, s};

    const bool toClipboard = c.destination.kind == ListDestination::Kind::Clipboard;
    ListOutput output(c.fs, toClipboard);

    // SortEntries takes inclusive bounds, hence size - 1; the size check keeps empty and
    // single-entry lists from being sorted.
    if (s.ignoreFolderHierarchy && c.page.sortIncludesDroppedFiles && job.storingPass &&
        job.entries.size() > 1) {
        SortEntries(job.entries, 0, static_cast<ptrdiff_t>(job.entries.size()) - 1,
                    SortOrder{s.sortKeyChoice(), s.sortDescending != 0});
    }
    // Widens the name column so the total count text always fits.
    job.nameColumnWidth =
        std::max(job.nameColumnWidth, static_cast<int32_t>(totalCountText(job).size()));

    WriteOutcome outcome;
    std::string path;
    switch (c.destination.kind) {
        case ListDestination::Kind::Clipboard:
            break;
        case ListDestination::Kind::File:
            path = c.destination.path;
            outcome.path = path;
            break;
        case ListDestination::Kind::SaveDialog: {
            // Without windows the dialog cannot be shown, so this ends as Failed with a message
            // rather than NotWritten.
            if (!c.ui.hasWindows()) {
                c.ui.showMessage(u"保存ダイアログはデスクトップ画面でのみ使えます。", u"Kartevo",
                                 MessageIcon::Error);
                outcome.result = WriteResult::Failed;
                return outcome;
            }
            SaveDialogRequest request;
            request.folder = utf16ToUtf8(fieldText(s.lastOutputFolder));
            request.fileName = fieldText(s.lastOutputFile);
            if (s.preferLastExtension)
                request.preselectedType = preselectedTypeOf(request.fileName);
            // The panel starts from the current settings and edits check in place through the
            // pointer; relativePaths and computeMd5 are not in it but are restored all the same.
            FinalCheck check{s.appendToFile != 0, s.openAfterSave != 0, s.lineWidthEnabled != 0,
                             s.treeIndent != 0, s.lineWidth};
            request.finalCheck = &check;
            const auto chosen = c.ui.askSavePath(request);
            // A cancelled dialog gives NotWritten and leaves outcome.path empty.
            if (!chosen) {
                outcome.result = WriteResult::NotWritten;
                return outcome;
            }
            // The panel's choices hold for this list only; RestoreOnExit puts them back.
            s.appendToFile = check.appendToFile ? 1 : 0;
            s.openAfterSave = check.openAfterSave ? 1 : 0;
            s.lineWidthEnabled = check.lineWidthEnabled ? 1 : 0;
            s.treeIndent = check.treeIndent ? 1 : 0;
            s.lineWidth = check.lineWidth;
            path = completeFileName(*chosen);
            outcome.path = path;
            break;
        }
    }

    // Runs before the overwrite question, so a folder or device is refused without asking.
    if (!toClipboard && !isListFileOrAbsent(c.fs, path)) {
        reportWriteFailure(c.ui);
        outcome.result = WriteResult::Failed;
        return outcome;
    }
    // Clipboard output skips both file checks; path is empty there.
    if (s.confirmOverwrite && !toClipboard && c.fs.exists(path)) {
        const bool yes =
            c.ui.askYesNo(utf8ToUtf16(path) + u"\nﾌｧｲﾙはすでに存在しています。上書きしますか？",
                          u"上書きしちゃうよ？");
        if (!yes) {
            outcome.result = WriteResult::NotWritten;
            return outcome;
        }
    }

    // The clipboard always gets the text layout.
    switch (toClipboard ? ListFormat::Text : formatOf(path)) {
        case ListFormat::Csv:
            outcome.result = WriteCsvList(c, output, path);
            break;
        case ListFormat::Html:
            outcome.result = WriteHtmlList(c, output, path);
            break;
        default:
            outcome.result = WriteTextList(c, output, path);
            break;
    }
    // After NotWritten or Failed, nothing is put on the clipboard or opened.
    if (outcome.result != WriteResult::Written) return outcome;

    if (toClipboard) {
        c.ui.putOnClipboard(output.collectedText());
    } else if (s.openAfterSave && c.ui.hasWindows()) {
        c.ui.openWithDefaultProgram(path);
    }
    return outcome;
}

}  // namespace kartevo
