#pragma once
#include <map>
#include <optional>

#include "collect/archive_expander.h"
#include "platform/archive_reader.h"

namespace kartevo {

// Lists the members of archive files when expandArchives is on: each member becomes an entry
// right after its archive's own, named "archive (member path)", sized 0 in the totals and
// with its own size, ratio and method in its size text.
class ArchiveContents : public ArchiveExpander {
  public:
    int ExpandArchive(CollectContext& context, int folderFd, const std::string& name,
                      std::u16string_view path, std::u16string_view folderText) override;

  private:
    // The listings read in the counting pass, kept for the storing pass while the archive is
    // unchanged (same file, size and time), so that each archive is read once per run.
    struct FileKey {
        uint64_t device, inode;
        int64_t size, mtime;
        auto operator<=>(const FileKey&) const = default;
    };
    std::map<FileKey, std::optional<ArchiveListing>> counted_;
};

}  // namespace kartevo
