/*
 * Builds the count and size texts that every list format shares, and sums the sizes of a folder
 * block.
 */
#include "writer/list_texts.h"

#include "collect/size_text.h"
#include "platform/utf.h"

namespace kartevo {

std::u16string totalCountText(const ListJob& job) {
    // The entries include the empty-folder lines, so those are taken off: 12 entries with 2 empty
    // folders give "総ファイル数 10 個".
    const int64_t files = static_cast<int64_t>(job.entryCount) - job.emptyFolderCount;
    return u"総ファイル数 " + utf8ToUtf16(std::to_string(files)) + u" 個";
}

std::u16string totalSizeText(const ListJob& job, const SettingsBlock& settings) {
    return FormatSize(job.totalSize, SizeOptions::of(settings));
}

std::u16string folderCountText(int32_t count) {
    return u"ファイル数 " + utf8ToUtf16(std::to_string(count)) + u" 個";
}

uint64_t blockSize(const ListJob& job, size_t first) {
    uint64_t sum = 0;
    const std::u16string_view folder = job.folderText(job.entries[first]);
    // A block is a run of consecutive entries with the same folder text, ending at the first other
    // folder or the end; `first` must be a valid index.
    for (size_t i = first; i < job.entries.size() && job.folderText(job.entries[i]) == folder; ++i)
        sum += static_cast<uint64_t>(job.entries[i].size);
    return sum;
}

}  // namespace kartevo
