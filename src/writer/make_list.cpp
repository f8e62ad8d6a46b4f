/*
 * Runs one list from start to end. It copies the settings, applies the command line's date range,
 * collects entries through ListRun, and stops on cancellation or on an empty multi-folder or
 * whole-drive run. Otherwise it hands the job to WriteList and maps the write result to a
 * ListOutcome. Changes meant for the caller's settings travel back in ListResult and reach them
 * only through applyTo.
 */
#include "writer/make_list.h"

#include <memory>

#include "collect/list_job.h"
#include "collect/list_run.h"
#include "platform/utf.h"
#include "writer/write_list.h"

namespace kartevo {

namespace {

// A command-line run with dropDateRangeEnabled lists the files of the last
// dropDateRangeDays days, up to the second of the run.
void applyDropDateRange(SettingsBlock& s, time_t now) {
    if (!s.dropDateRangeEnabled) return;
    s.dateRangeEnabled = 1;
    // Example: with dropDateRangeDays 7 the range runs from now - 604800 seconds to now, and both
    // the date fields and the time fields are set.
    s.rangeEndDate = s.rangeEndTime = now;
    s.rangeStartDate = s.rangeStartTime =
        now - static_cast<time_t>(s.dropDateRangeDays) * 24 * 3600;
}

}  // namespace

void ListResult::applyTo(SettingsBlock& settings) const {
    if (dateRangeSwitchedOff) settings.dateRangeEnabled = 0;
    // Only a settled path is stored; without one, the last output fields keep their earlier
    // values.
    if (listPath) {
        setFieldText(settings.lastOutputFolder, utf8ToUtf16(folderOf(*listPath)));
        setFieldText(settings.lastOutputFile, utf8ToUtf16(*listPath));
    }
}

ListResult makeList(const ListRequest& request, const SettingsBlock& given,
                    ListServices& services) {
    // The run's own copy: the save dialog's panel and the command line's date range change it
    // for this list only.
    const auto settings = std::make_unique<SettingsBlock>(given);
    if (request.start == RunStart::CommandLine) applyDropDateRange(*settings, services.clock.now());

    ListResult result;
    ListJob job;
    job.reset();
    job.ui = &services.ui;
    job.depthLimit = depthLimitOf(*settings);
    job.paths = request.paths;

    CollectServices collectServices{services.fs, services.volumes, services.ui, services.archives};
    {
        CollectContext context(job, *settings, request.page, collectServices, request.start);
        ListRun(context).runPasses();
        result.dateRangeSwitchedOff = context.dateRangeFailed;
    }
    // Progress ends on every path, cancelled or not, before any message or save dialog is shown.
    services.ui.endProgress();
    if (job.cancelled) {
        result.outcome = ListOutcome::Cancelled;
        return result;
    }
    // Drop and command-line runs that find no entry still go on to write a list; only these two
    // starts stop here.
    if ((request.start == RunStart::MultiFolder || request.start == RunStart::WholeDrive) &&
        job.entryCount == 0) {
        services.ui.showMessage(u"該当ドライブがないか該当ドライブにファイルがありません。",
                                u"Kartevo", MessageIcon::Warning);
        result.outcome = ListOutcome::NothingFound;
        return result;
    }

    WriterContext writer{job,
                         *settings,
                         request.page,
                         services.fs,
                         services.volumes,
                         services.ui,
                         request.destination,
                         request.backColorOverride};
    const WriteOutcome written = WriteList(writer);
    // The path is passed on even when writing failed or was declined, so it still becomes the last
    // output file.
    result.listPath = written.path;
    switch (written.result) {
        case WriteResult::Written:
            result.outcome = ListOutcome::Written;
            break;
        case WriteResult::NotWritten:
            result.outcome = ListOutcome::Declined;
            break;
        case WriteResult::Failed:
            result.outcome = ListOutcome::Failed;
            break;
    }
    return result;
}

}  // namespace kartevo
