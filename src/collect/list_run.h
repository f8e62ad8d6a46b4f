#pragma once
#include <string>

#include "collect/collect_context.h"
#include "collect/folder_walker.h"

namespace kartevo {

// The two passes of a list run over the job's paths: the counting pass reads only names,
// kinds and (with a date range) times; the storing pass fills the entries.
class ListRun {
  public:
    explicit ListRun(CollectContext& context) : ctx_(context), walker_(context) {}

    void runPasses();

    // The entry of a file named by the run itself (dropped or named on the command line).
    // Returns the file the entry stands for: the target of a followed shortcut, else `path`;
    // empty when the shortcut led to a folder, which was walked instead.
    std::string AddFileEntry(const std::string& path, const FileStatus& status);

  private:
    // A dropped or named path: a folder is walked, a file gives its own entry.
    void takePath(const std::string& path);
    // A folder of the multi-folder list, or the mount point of a whole-drive run, walked
    // without looking at its status first.
    void walkRoot(const std::string& path);

    CollectContext& ctx_;
    FolderWalker walker_;
};

}  // namespace kartevo
