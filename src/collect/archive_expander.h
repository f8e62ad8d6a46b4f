#pragma once
#include <string>
#include <string_view>

namespace kartevo {

struct CollectContext;

// Lists the members of an archive file right after the file's own entry.
class ArchiveExpander {
  public:
    virtual ~ArchiveExpander() = default;
    // `folderFd` and `name` open the file; `path` is its full path as shown. Returns the
    // number of member entries counted (counting pass) or stored (storing pass).
    virtual int ExpandArchive(CollectContext& context, int folderFd, const std::string& name,
                              std::u16string_view path, std::u16string_view folderText) = 0;
};

}  // namespace kartevo
