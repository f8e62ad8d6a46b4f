/*
 * Applies a run's date range to one entry date.
 */
#include "collect/collect_context.h"

namespace kartevo {

bool CollectContext::passesDateTest(WallSeconds date) {
    switch (dateRange.test(date)) {
        case DateRange::Result::Pass:
            return true;
        case DateRange::Result::Fail:
            return false;
        case DateRange::Result::StartAfterEnd:
            break;
    }
    // The warning is skipped when the run is already cancelled; the range is still switched off,
    // the run cancelled and the entry failed.
    if (!job.cancelled) {
        services.ui.showMessage(u"開始日付より終了日付が前になっています。", u"Kartevo",
                                MessageIcon::Warning);
    }
    settings.dateRangeEnabled = 0;
    dateRangeFailed = true;
    job.cancelled = 1;
    return false;
}

}  // namespace kartevo
