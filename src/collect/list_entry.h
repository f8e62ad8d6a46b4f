#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

#include "collect/text_pool.h"
#include "platform/local_time.h"

namespace kartevo {

// One line of a list. Texts are handles into the run's TextPool; the folder text and the link
// path are shared per folder through `folder` (see ListJob). Kept to 64 bytes: a list holds
// one for every file.
struct ListEntry {
    static constexpr WallSeconds kNoDate = std::numeric_limits<WallSeconds>::min();

    PoolText name;  // empty on an empty-folder line
    PoolText explorerKey;
    PoolText sizeText;
    PoolText title;
    PoolText md5;
    int64_t size = 0;
    WallSeconds date = kNoDate;  // the date text is made from it
    uint32_t folder = 0;         // index into ListJob::folders
    int32_t depth : 30 = 0;      // set through setDepth()
    uint32_t startsFolder : 1 = 0;
    bool hasLink : 1 = false;  // linkPath = the folder's link prefix + name

    // Depths beyond the field's range (a tree half a billion levels deep) are held to it.
    void setDepth(int32_t value) {
        constexpr int32_t kMax = (1 << 29) - 1;
        value = value > kMax ? kMax : (value < -kMax ? -kMax : value);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
        depth = value;  // in range: checked above
#pragma GCC diagnostic pop
    }
};
static_assert(sizeof(ListEntry) == 64);

// The text of a folder shared by its entries: the folder heading text and the prefix of the
// entries' link paths.
struct FolderRecord {
    std::u16string folderText;
    std::u16string linkPrefix;
};

}  // namespace kartevo
