#pragma once
// The run-wide state of one list run: its paths, the entries gathered and the counters the
// progress display and the writer read.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "collect/interaction.h"
#include "collect/list_entry.h"
#include "collect/text_pool.h"

namespace kartevo {

class DigestPool;

struct ListJob {
    std::vector<std::string> paths;  // native paths of the run
    std::vector<ListEntry> entries;  // in the storing pass, entries.size() == entryCount
    std::vector<FolderRecord> folders;
    TextPool texts;

    uint32_t entryCount = 0;
    int32_t expectedCount = 0;
    int32_t storingPass = 0;
    std::atomic<int32_t> cancelled{0};
    int32_t walkFinished = 0;
    int32_t nameColumnWidth = 16;
    int32_t currentDepth = 0;
    int32_t depthLimit = -1;
    std::string rootPath;  // native; empty in the whole-drive run
    std::u16string rootText;
    int32_t emptyFolderCount = 0;
    uint64_t totalSize = 0;
    int32_t archiveSizeTextWidth = 0;
    int32_t capacityRequested = 0;
    std::string capacityDrive;

    std::u16string statusText;
    std::u16string digestProgressText;

    Interaction* ui = nullptr;

    // Threads that digest files while the walk goes on: 0 one per available core; 1 or one
    // core available: each file is digested in the walk itself.
    int32_t digestThreads = 0;
    // The storing pass's digest workers, while they run (owned by the run).
    DigestPool* digests = nullptr;

    // Resets everything a drop resets before its run.
    void reset();

    std::u16string_view folderText(const ListEntry& e) const {
        return folders[e.folder].folderText;
    }
    std::u16string linkPath(const ListEntry& e) const;
    std::u16string dateText(const ListEntry& e) const;

    // Adds a folder record, reusing the last one when it holds the same texts.
    uint32_t addFolder(std::u16string folderText, std::u16string linkPrefix);

    // A point where a long run lets the person see progress and stop it. Cheap: the clock is
    // read only every 64 calls and the display is refreshed at most every 50 ms.
    void pump() {
        if ((++pumpCounter_ & 63) == 0) pumpSlow();
    }
    // The same without counting calls: for waits, which call it rarely.
    void pumpNow() { pumpSlow(); }

  private:
    void pumpSlow();
    uint32_t pumpCounter_ = 0;
    std::chrono::steady_clock::time_point lastProgress_{};
};

}  // namespace kartevo
