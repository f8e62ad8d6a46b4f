#pragma once
#include "collect/archive_expander.h"

namespace kartevo {

// Lists the members of archive files when expandArchives is on: each member becomes an entry
// right after its archive's own, named "archive (member path)", sized 0 in the totals and
// with its own size, ratio and method in its size text.
class ArchiveContents : public ArchiveExpander {
public:
    int ExpandArchive(CollectContext& context, int folderFd, const std::string& name,
                      std::u16string_view path, std::u16string_view folderText) override;
};

}  // namespace kartevo
