/*
 * Holds the run-wide list state: reset() clears it before a drop's run, addFolder() gives each
 * entry a folder index that folderText() and linkPath() read back, and pumpSlow() refreshes the
 * progress view and polls for a stop.
 */
#include "collect/list_job.h"

#include "collect/digest_pool.h"

namespace kartevo {

void ListJob::reset() {
    entries.clear();
    folders.clear();
    texts.clear();
    entryCount = 0;
    emptyFolderCount = 0;
    totalSize = 0;
    archiveSizeTextWidth = 0;
    capacityRequested = 0;  // a run asks for capacity lines anew
    capacityDrive.clear();
    // Back to the same width the header gives as the starting value.
    nameColumnWidth = 16;
    expectedCount = 0;
    walkFinished = 0;
    cancelled = 0;
    storingPass = 0;
    statusText.clear();
    digestProgressText.clear();
}

std::u16string ListJob::linkPath(const ListEntry& e) const {
    if (!e.hasLink) return {};
    std::u16string path = folders[e.folder].linkPrefix;
    path.append(e.name);
    return path;
}

std::u16string ListJob::dateText(const ListEntry& e) const {
    if (e.date == ListEntry::kNoDate) return {};
    return kartevo::dateText(e.date);
}

uint32_t ListJob::addFolder(std::u16string folderText, std::u16string linkPrefix) {
    // Only the last record is compared, so a folder met again after another one gets a second
    // record; only neighbouring entries of one folder share a record.
    if (!folders.empty() && folders.back().folderText == folderText &&
        folders.back().linkPrefix == linkPrefix)
        return static_cast<uint32_t>(folders.size() - 1);
    folders.push_back(FolderRecord{std::move(folderText), std::move(linkPrefix)});
    return static_cast<uint32_t>(folders.size() - 1);
}

void ListJob::pumpSlow() {
    if (!ui) return;
    const auto now = std::chrono::steady_clock::now();
    // Calls within 50 ms of the last refresh return at once, so a stop request is also polled no
    // more often than that.
    if (now - lastProgress_ < std::chrono::milliseconds(50)) return;
    lastProgress_ = now;
    if (digests) digestProgressText = digests->progressText();
    ProgressView view;
    view.entryCount = entryCount;
    view.expectedCount = expectedCount;
    view.statusText = statusText;
    view.digestProgressText = digestProgressText;
    ui->showProgress(view);
    if (ui->cancelRequested()) cancelled = 1;
}

}  // namespace kartevo
