#include "cli/run_command_line.h"

#include <memory>

#include "cli/command_line.h"
#include "collect/archive_contents.h"
#include "collect/list_run.h"
#include "platform/instance_lock.h"
#include "platform/program_folder.h"
#include "platform/utf.h"
#include "settings/settings_files.h"
#include "settings/startup_load.h"
#include "writer/write_list.h"

namespace kartevo {

namespace {

void needsWindows(Interaction& ui, std::u16string_view what) {
    ui.showMessage(std::u16string(what) + u"はデスクトップ画面でのみ使えます。", u"Kartevo",
                   MessageIcon::Error);
}

// With dropDateRangeEnabled the run lists the files of the last dropDateRangeDays days up to
// this second; the range pickers get their values back afterwards.
class DropDateRange {
  public:
    DropDateRange(SettingsBlock& s, time_t now) : s_(s), saved_(s) {
        if (!s.dropDateRangeEnabled) return;
        s.dateRangeEnabled = 1;
        s.rangeEndDate = s.rangeEndTime = now;
        s.rangeStartDate = s.rangeStartTime =
            now - static_cast<time_t>(s.dropDateRangeDays) * 24 * 3600;
    }
    ~DropDateRange() {
        if (!s_.dropDateRangeEnabled) return;
        s_.dateRangeEnabled = saved_.dateRangeEnabled;
        s_.rangeStartDate = saved_.rangeStartDate;
        s_.rangeStartTime = saved_.rangeStartTime;
        s_.rangeEndDate = saved_.rangeEndDate;
        s_.rangeEndTime = saved_.rangeEndTime;
    }

  private:
    SettingsBlock& s_;
    struct Saved {
        int32_t dateRangeEnabled;
        int64_t rangeStartDate, rangeStartTime, rangeEndDate, rangeEndTime;
        explicit Saved(const SettingsBlock& s)
            : dateRangeEnabled(s.dateRangeEnabled),
              rangeStartDate(s.rangeStartDate),
              rangeStartTime(s.rangeStartTime),
              rangeEndDate(s.rangeEndDate),
              rangeEndTime(s.rangeEndTime) {}
    } saved_;
};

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
        needsWindows(env.ui, u"プロファイルの選択(-P)");
        return 1;
    }
    if (line.profile) {
        // A profile named by number applies to this run only.
        files.loadSettings(*line.profile, *record);
        normaliseForDisplay(*record);
    }
    if (line.paths.empty()) return 0;
    if (line.showSaveDialog) {
        needsWindows(env.ui, u"保存ダイアログ(-S)");
        return 1;
    }

    ListJob job;
    job.reset();
    job.ui = &env.ui;
    job.depthLimit = depthLimitOf(*record);
    for (const auto& path : line.paths)
        job.paths.push_back(path.empty() ? path : absolutePath(path, env.startFolder));
    job.lastArgument = job.paths.back();
    if (line.outputFolder) {
        job.outputFolder = absolutePath(*line.outputFolder, env.startFolder);
        if (!env.fs.isFolder(job.outputFolder)) {
            env.ui.showMessage(u"出力フォルダが見つかりません。\n" + utf8ToUtf16(job.outputFolder),
                               u"Kartevo", MessageIcon::Error);
            return 1;
        }
    }
    if (line.outputFileName) job.outputFileName = *line.outputFileName;
    if (line.backColor) job.backColorOverride = utf8ToUtf16(*line.backColor);

    BasicPageOptions page;
    ArchiveContents archives;
    CollectServices services{env.fs, env.volumes, env.ui, &archives};
    {
        DropDateRange dropRange(*record, env.clock.now());
        CollectContext context(job, *record, page, services, RunStart::CommandLine);
        ListRun(context).runPasses();
    }
    env.ui.endProgress();
    if (job.cancelled) return 0;

    WriterContext writer{job, *record, page, env.fs, env.volumes, env.ui};
    return WriteList(writer) == WriteResult::Failed ? 1 : 0;
}

}  // namespace kartevo
