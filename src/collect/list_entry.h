#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

#include "platform/local_time.h"

namespace kartevo {

// One line of a list. Texts are views into the run's TextPool; the folder text and the link
// path are shared per folder through `folder` (see ListJob).
struct ListEntry {
    static constexpr WallSeconds kNoDate = std::numeric_limits<WallSeconds>::min();

    std::u16string_view name;  // empty on an empty-folder line
    std::u16string_view explorerKey;
    std::u16string_view sizeText;
    std::u16string_view title;
    std::u16string_view md5;
    int64_t size = 0;
    WallSeconds date = kNoDate;  // the date text is made from it
    uint32_t folder = 0;         // index into ListJob::folders
    int32_t depth = 0;
    int32_t startsFolder = 0;
    bool hasLink = false;  // linkPath = the folder's link prefix + name
};

// The text of a folder shared by its entries: the folder heading text and the prefix of the
// entries' link paths.
struct FolderRecord {
    std::u16string folderText;
    std::u16string linkPrefix;
};

}  // namespace kartevo
