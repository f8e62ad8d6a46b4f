#include "writer/write_list.h"

#include <algorithm>
#include <cerrno>

#include "collect/sorting.h"
#include "platform/program_folder.h"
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
    if (path.ends_with(".csv")) return ListFormat::Csv;
    if (path.ends_with(".html") || path.ends_with(".htm")) return ListFormat::Html;
    return ListFormat::Text;
}

int preselectedTypeOf(std::u16string file) {
    for (auto& c : file) c = (c >= u'A' && c <= u'Z') ? c + 32 : c;
    if (file.ends_with(u".txt")) return 2;
    if (file.ends_with(u".htm") || file.ends_with(u".html")) return 3;
    if (file.ends_with(u".csv")) return 4;
    return 1;
}

// The dialog's name, completed to a list file name: a final "." gets "txt", a name without
// an ending gets ".txt".
std::string completeFileName(std::string path) {
    if (!path.empty() && path.back() == '.') path += "txt";
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += ".txt";
    return path;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A list is written only where a regular file (or a link to one) is or where nothing is yet:
// a FIFO, device or folder is refused before anyone is asked about overwriting it.
bool isListFileOrAbsent(FileSystem& fs, const std::string& path) {
    FileStatus status;
    if (!fs.status(FileSystem::kCurrentFolder, path, true, status)) return errno == ENOENT;
    return status.kind == EntryKind::File;
}

void tellWindowsNeeded(Interaction& ui, std::u16string_view what) {
    ui.showMessage(std::u16string(what) + u"はデスクトップ画面でのみ使えます。", u"Kartevo",
                   MessageIcon::Error);
}

// The destination of a command-line run: /F (or the last list file) in /O (or the last
// list folder). Empty when that folder does not exist; the person has been told.
std::string commandLineDestination(WriterContext& c) {
    SettingsBlock& s = c.settings;
    const ListJob& job = c.job;
    const std::string fileName =
        job.outputFileName.empty() ? utf16ToUtf8(fieldText(s.lastOutputFile)) : job.outputFileName;
    if (!job.outputFolder.empty()) setFieldText(s.lastOutputFolder, utf8ToUtf16(job.outputFolder));
    const std::string folder = utf16ToUtf8(fieldText(s.lastOutputFolder));
    if (folder.empty() || !c.fs.isFolder(folder)) {
        c.ui.showMessage(u"出力フォルダが見つかりません。\n" + utf8ToUtf16(folder), u"Kartevo",
                         MessageIcon::Error);
        return {};
    }
    if (fileName.empty()) {
        c.ui.showMessage(u"出力ファイル名がありません。", u"Kartevo", MessageIcon::Error);
        return {};
    }
    const std::string path = absolutePath(fileName, folder);
    setFieldText(s.lastOutputFile, utf8ToUtf16(path));
    return path;
}

}  // namespace

void reportWriteFailure(Interaction& ui) {
    ui.showMessage(
        u"ファイルの生成または書き出しに失敗しました。\n"
        u"ファイルが他のアプリケーションによって使われていないか確認してください。\n"
        u"または隠し属性や読み込み属性になっていないことも確認してください。",
        u"Kartevo書き出しエラー", MessageIcon::Error);
}

WriteResult WriteList(WriterContext& c) {
    SettingsBlock& s = c.settings;
    ListJob& job = c.job;
    const RememberedOptions remembered = RememberedOptions::of(s);
    struct RestoreOnExit {
        const RememberedOptions& options;
        SettingsBlock& settings;
        ~RestoreOnExit() { options.restore(settings); }
    } restoreOnExit{remembered, s};

    const bool toClipboard = s.saveToClipboard != 0;
    ListOutput output(c.fs, toClipboard);

    if (s.ignoreFolderHierarchy && c.page.sortIncludesDroppedFiles && job.storingPass &&
        job.entries.size() > 1) {
        SortEntries(job.entries, 0, static_cast<ptrdiff_t>(job.entries.size()) - 1,
                    SortOrder{s.sortKey, s.sortDescending != 0});
    }
    job.nameColumnWidth =
        std::max(job.nameColumnWidth, static_cast<int32_t>(totalCountText(job).size()));

    std::string path;
    if (toClipboard) {
        if (!c.ui.hasWindows()) {
            tellWindowsNeeded(c.ui, u"クリップボードへの出力");
            return WriteResult::Failed;
        }
    } else if (job.lastArgument.empty() || job.showSaveDialog) {
        if (!c.ui.hasWindows()) {
            tellWindowsNeeded(c.ui, u"保存ダイアログ");
            return WriteResult::Failed;
        }
        SaveDialogRequest request;
        request.folder = utf16ToUtf8(fieldText(s.lastOutputFolder));
        request.fileName = fieldText(s.lastOutputFile);
        if (s.preferLastExtension) request.preselectedType = preselectedTypeOf(request.fileName);
        const auto chosen = c.ui.askSavePath(request);
        job.showSaveDialog = 0;
        if (!chosen) return WriteResult::NotWritten;
        path = completeFileName(*chosen);
        setFieldText(s.lastOutputFolder, utf8ToUtf16(folderOf(path)));
        setFieldText(s.lastOutputFile, utf8ToUtf16(path));
    } else {
        path = commandLineDestination(c);
        if (path.empty()) return WriteResult::Failed;
    }
    job.showSaveDialog = 0;

    if (!toClipboard && !isListFileOrAbsent(c.fs, path)) {
        reportWriteFailure(c.ui);
        return WriteResult::Failed;
    }
    if (s.confirmOverwrite && !toClipboard && c.fs.exists(path)) {
        const bool yes =
            c.ui.askYesNo(utf8ToUtf16(path) + u"\nﾌｧｲﾙはすでに存在しています。上書きしますか？",
                          u"上書きしちゃうよ？");
        if (!yes) return WriteResult::NotWritten;
    }

    WriteResult result;
    switch (toClipboard ? ListFormat::Text : formatOf(path)) {
        case ListFormat::Csv:
            result = WriteCsvList(c, output, path);
            break;
        case ListFormat::Html:
            result = WriteHtmlList(c, output, path);
            break;
        default:
            result = WriteTextList(c, output, path);
            break;
    }
    if (result != WriteResult::Written) return result;

    if (toClipboard) {
        c.ui.putOnClipboard(output.collectedText());
    } else if (s.openAfterSave && c.ui.hasWindows()) {
        c.ui.openWithDefaultProgram(path);
    }
    return result;
}

}  // namespace kartevo
