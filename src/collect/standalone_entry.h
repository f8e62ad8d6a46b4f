#pragma once
#include <string>

#include "collect/collect_context.h"
#include "collect/page_title.h"

namespace kartevo {

// Where an entry's MD5 digest is read from: the file itself, or the shortcut that led to it.
struct DigestSource {
    int folderFd;
    std::string name;
    EntryKind kind;
};

// The entry of a file that stands by itself rather than in its folder's listing: a dropped or
// named file, or the file a shortcut leads to. The file at `path` (with `status`) gives the
// name, folder, size, link path and page title; `date` and `digest` may come from a shortcut.
// `widthExtra` is what the name column needs beyond the name's length. `shownFolder`, when
// given, is the folder text the entry shows instead of its own folder's (a shortcut met in a
// walked folder stays in that folder's block). The counting pass only counts. False when
// the date test leaves the file out.
bool addStandaloneEntry(CollectContext& context, const std::string& path, const FileStatus& status,
                        WallSeconds date, const DigestSource& digest, int32_t depth,
                        int32_t startsFolder, int32_t widthExtra, TitleEncoding titleEncoding,
                        const std::u16string* shownFolder = nullptr);

}  // namespace kartevo
