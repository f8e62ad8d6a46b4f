#include "cli/run_command_line.h"

#include <memory>
#include <optional>

#include "cli/command_line.h"
#include "cli/profile_picker_terminal.h"
#include "collect/archive_contents.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/utf.h"
#include "settings/settings_files.h"
#include "settings/startup_load.h"
#include "writer/make_list.h"

namespace kartevo {

namespace {

void needsWindows(Interaction& ui, std::u16string_view what) {
    ui.showMessage(std::u16string(what) + u"はデスクトップ画面でのみ使えます。", u"Kartevo",
                   MessageIcon::Error);
}

// The list file of a command-line run: -F (or the last list file) in -O (or the last list
// folder). Nothing when that folder does not exist or no name is known; the person has been
// told.
std::optional<std::string> listFileOf(const CommandLine& line, const SettingsBlock& s,
                                      CommandLineEnvironment& env) {
    const bool folderGiven = line.outputFolder && !line.outputFolder->empty();
    const std::string folder = folderGiven ? absolutePath(*line.outputFolder, env.startFolder)
                                           : utf16ToUtf8(fieldText(s.lastOutputFolder));
    if (folder.empty() || !env.fs.isFolder(folder)) {
        env.ui.showMessage(u"出力フォルダが見つかりません。\n" + utf8ToUtf16(folder), u"Kartevo",
                           MessageIcon::Error);
        return std::nullopt;
    }
    const bool nameGiven = line.outputFileName && !line.outputFileName->empty();
    const std::string fileName =
        nameGiven ? *line.outputFileName : utf16ToUtf8(fieldText(s.lastOutputFile));
    if (fileName.empty()) {
        env.ui.showMessage(u"出力ファイル名がありません。", u"Kartevo", MessageIcon::Error);
        return std::nullopt;
    }
    return absolutePath(fileName, folder);
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, CommandLineEnvironment& env) {
    const CommandLine line = parseCommandLine(args);

    LockFlock lock(env.lockPath);
    if (const LockResult taken = lock.acquire(); taken != LockResult::Acquired) {
        env.ui.showMessage(
            taken == LockResult::HeldElsewhere
                ? std::u16string(u"すでにKartevoが起動してます。")
                : u"ロックファイルを作成できませんでした。\n" + utf8ToUtf16(lock.failure()),
            u"システム情報", MessageIcon::Error);
        return 1;
    }

    SettingsFiles files(env.fs, env.settingsFolder);
    auto record = std::make_unique<SettingsBlock>();
    AppState state{};
    // A first start proposes the folder of the program's files for the lists.
    startupLoad(files, env.clock.now(), utf8ToUtf16(env.settingsFolder), *record, state);
    normaliseForDisplay(*record);

    if (line.usage) {
        std::fputs(usageText(), env.output);
        std::fflush(env.output);
        return 0;
    }
    if (line.pickProfile) {
        const auto chosen = env.pickProfile
                                ? env.pickProfile(ProfileIndex(files).list(state.lastProfileNumber))
                                : std::nullopt;
        if (!chosen) {
            std::fputs(noProfileChosenText(), env.errors);
            return 0;
        }
        // The chosen profile applies to this run only; the state file is not written.
        files.loadSettings(*chosen, *record);
        normaliseForDisplay(*record);
    }
    if (line.profile) {
        // A profile named by number applies to this run only.
        files.loadSettings(*line.profile, *record);
        normaliseForDisplay(*record);
    }
    if (line.paths.empty()) return 0;
    if (line.showSaveDialog && !env.ui.hasWindows()) {
        needsWindows(env.ui, u"保存ダイアログ(-S)");
        return 1;
    }

    ListRequest request;
    request.start = RunStart::CommandLine;
    for (const auto& path : line.paths)
        request.paths.push_back(path.empty() ? path : absolutePath(path, env.startFolder));
    if (line.backColor) request.backColorOverride = utf8ToUtf16(*line.backColor);
    // An empty last path ("" on the command line) asks for the save dialog, as -S does.
    if (record->saveToClipboard) {
        request.destination = ListDestination::clipboard();
    } else if (line.showSaveDialog || line.paths.back().empty()) {
        request.destination = ListDestination::saveDialog();
    } else {
        const auto path = listFileOf(line, *record, env);
        if (!path) return 1;
        request.destination = ListDestination::file(*path);
    }

    ArchiveContents archives;
    ListServices services{env.fs, env.volumes, env.ui, env.clock, &archives};
    const ListResult result = makeList(request, *record, services);
    return result.outcome == ListOutcome::Failed ? 1 : 0;
}

}  // namespace kartevo
