#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/collect_context.h"

namespace kartevo {

// Adds the entries of one folder and, when recursion is on, of its sub-folders, depth
// first: each folder's files that pass the filters (sorted as a block), the members of
// archives among them, and an empty-folder line when a folder yields nothing.
//
// Folders are opened relative to an open ancestor, so trees deeper than a path can name
// are walked too, and only a few folders are open at any time.
class FolderWalker {
  public:
    explicit FolderWalker(CollectContext& context) : ctx_(context) {}

    // `folder` is the native path of F, `text` its text in the list.
    void WalkFolder(const std::string& folder, std::u16string_view text);
    // Walks a folder that a shortcut leads to, with the folder itself as the root of its
    // relative texts.
    void walkShortcutFolder(const std::string& target);

  private:
    struct Anchor {
        UniqueFd fd;
    };
    struct Pending {
        std::shared_ptr<Anchor> anchor;  // none: `path` is absolute
        std::string path;                // relative to the anchor
        std::u16string text;
        int32_t depth;  // the walk depth before this folder is entered
    };

    void walkOne(Pending& folder, std::vector<Pending>& stack);
    bool firstVisit(int folderFd);
    bool onListedFileSystem(int folderFd);
    // True when the entry was a shortcut and has been dealt with.
    bool followShortcut(int folderFd, const DirEntry& entry, std::u16string_view folderText,
                        uint32_t& folderIndex, int32_t& own, int32_t& first,
                        std::vector<std::string>& shortcutFolders);
    void storeFile(int folderFd, const DirEntry& entry, PoolText name, uint32_t folderIndex,
                   int32_t& own, int32_t& first);
    void countFile(int folderFd, const DirEntry& entry, int32_t& own);
    uint32_t folderRecord(std::u16string_view text, int folderFd);
    // The digest of a file for the MD5 column: queued for the run's digest workers when
    // there are any, else read now.
    PoolText digestText(int folderFd, const DirEntry& entry, EntryKind kind, int64_t size,
                        PoolText name);

    CollectContext& ctx_;
    // The file system a whole-drive walk lists; none in the other runs.
    std::optional<uint64_t> listedDevice_;
    std::vector<DirEntry> listing_;
    std::vector<PoolText> names_;
    std::vector<uint32_t> order_;
    TextPool scratch_{1 << 14};
    // A copy of the descriptor of the folder being walked, kept open for the digest workers
    // while its files are queued; made at the folder's first queued file.
    std::shared_ptr<const UniqueFd> sharedFolder_;
};

// The status of an entry met in a walked folder (links not followed). False when the entry
// has vanished; an entry that exists but cannot be examined gets size 0 and no date.
bool entryStatus(FileSystem& fs, int folderFd, const DirEntry& entry, FileStatus& status);

}  // namespace kartevo
