/*
 * Walks folder trees for a list job, depth first with an explicit stack of pending folders. Each
 * folder is opened, read and filtered. A counting pass only counts entries, and a storing pass
 * appends ListEntry records whose names, sizes, dates, digests, titles and sort keys live in the
 * job's text pool. The entries a folder adds form one contiguous block that is sorted once the
 * folder is done. Folders reached through shortcuts are walked next by a separate walker with the
 * job's root swapped, and then the subfolders are pushed in listing order. Long paths restart from
 * an open ancestor descriptor, and a failed date range ends the walk.
 */
#include "collect/folder_walker.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <numeric>

#include "collect/archive_expander.h"
#include "collect/digest_pool.h"
#include "collect/explorer_key.h"
#include "collect/file_digest.h"
#include "collect/folder_text.h"
#include "collect/name_filters.h"
#include "collect/page_title.h"
#include "collect/shortcut.h"
#include "collect/size_text.h"
#include "collect/sorting.h"
#include "collect/standalone_entry.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

// Relative paths longer than this get a new open ancestor, well below PATH_MAX.
constexpr size_t kAnchorPathLimit = 2048;

// Any name beginning with a dot counts as hidden, following the Unix convention.
bool isHidden(const std::string& name) {
    return !name.empty() && name[0] == '.';
}

// An empty folder text gives "/name"; "/" and "a" give "/a" without a doubled separator.
std::u16string joinText(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    if (path.empty() || path.back() != u'/') path += u'/';
    path += name;
    return path;
}

}  // namespace

// Stats the entry itself without following links.
bool entryStatus(FileSystem& fs, int folderFd, const DirEntry& entry, FileStatus& status) {
    if (fs.status(folderFd, entry.name, false, status)) {
        if (status.kind == EntryKind::Special) status.size = 0;  // never read from a device
        return true;
    }
    // The entry vanished between reading the folder and this call: it is left out.
    if (errno == ENOENT) return false;
    // On any other error the entry stays listed with the kind seen in the folder listing, default
    // size and an unknown time.
    status = FileStatus{};
    status.kind = entry.kind;
    status.mtime = kUnknownTime;
    return true;
}

void FolderWalker::WalkFolder(const std::string& folder, std::u16string_view text) {
    const int32_t depthBefore = ctx_.job.currentDepth;
    listedDevice_.reset();
    // Only a whole-drive run records the device of the named folder (links followed), which
    // onListedFileSystem then compares against.
    if (ctx_.start == RunStart::WholeDrive) {
        FileStatus st;
        if (ctx_.services.fs.status(FileSystem::kCurrentFolder, folder, true, st))
            listedDevice_ = st.device;
    }
    std::vector<Pending> stack;
    // The root has no anchor, so it is opened from the current folder and may be reached through a
    // link.
    stack.push_back(Pending{nullptr, folder, std::u16string(text), depthBefore});
    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        walkOne(next, stack);
    }
    // Depth is restored for the caller, which may be a walk in progress that followed a shortcut.
    ctx_.job.currentDepth = depthBefore;
}

// A fresh walker is needed because this one's listing, names and order are still used for the
// subfolders after the shortcut folders are walked.
void FolderWalker::walkShortcutFolder(const std::string& target) {
    ListJob& job = ctx_.job;
    std::string savedRoot = std::move(job.rootPath);
    std::u16string savedText = std::move(job.rootText);
    // The target becomes the root, so headings and relative paths inside it are made against the
    // target; the old root is restored afterwards.
    job.rootPath = target;
    job.rootText = utf8ToUtf16(target);
    FolderWalker(ctx_).WalkFolder(target, job.rootText);
    job.rootPath = std::move(savedRoot);
    job.rootText = std::move(savedText);
}

uint32_t FolderWalker::folderRecord(std::u16string_view text, int folderFd) {
    const SettingsBlock& s = ctx_.settings;
    const std::u16string heading = folderHeadingOf(text, ctx_.job.rootText, s);
    std::optional<std::u16string> label = std::u16string();
    if (volumeTextNeedsLabel(s)) {
        FileStatus st;
        // The label comes from the device of the open folder; if its status fails the label is
        // nothing and the heading is left undecorated.
        if (ctx_.services.fs.status(folderFd, std::string(), true, st))
            label = ctx_.services.volumes.labelOfDevice(st.device);
        else
            label.reset();
    }
    return ctx_.job.addFolder(VolumeText(heading, label, s),
                              linkPrefixOf(text, ctx_.job.rootText, s));
}

// A real folder is walked at most once per pass while shortcuts are followed, so that links
// that lead back into the tree end.
bool FolderWalker::firstVisit(int folderFd) {
    // Without shortcuts no folder can be reached twice, so nothing is recorded.
    if (!ctx_.settings.resolveShortcuts) return true;
    FileStatus st;
    // A folder whose status cannot be read is treated as unvisited.
    if (!ctx_.services.fs.status(folderFd, std::string(), true, st)) return true;
    return ctx_.walkedFolders
        .insert({static_cast<uint64_t>(st.device), static_cast<uint64_t>(st.inode)})
        .second;
}

// A whole-drive list is the list of one file system: the folders where others are mounted
// (proc, sys, other disks) are not entered; the page offers those file systems themselves.
bool FolderWalker::onListedFileSystem(int folderFd) {
    // Nothing to compare outside whole-drive runs, or when the root's device was not found.
    if (!listedDevice_) return true;
    FileStatus st;
    if (!ctx_.services.fs.status(folderFd, std::string(), true, st)) return true;
    return st.device == *listedDevice_;
}

void FolderWalker::walkOne(Pending& folder, std::vector<Pending>& stack) {
    ListJob& job = ctx_.job;
    const SettingsBlock& s = ctx_.settings;
    FileSystem& fs = ctx_.services.fs;
    const bool storing = job.storingPass != 0;

    // A pending folder at the depth limit is not opened at all.
    if (folder.depth == job.depthLimit) return;
    // Entries stored from this folder take this depth, and children are pushed with it.
    job.currentDepth = folder.depth + 1;
    if (job.cancelled) return;
    const int at = folder.anchor ? folder.anchor->fd.get() : FileSystem::kCurrentFolder;
    // A named folder may be a link to a folder; folders met inside a walk are never links.
    UniqueFd fd = fs.openFolder(at, folder.path, !folder.anchor);
    // A folder that cannot be opened, lies on another file system or was walked already adds
    // nothing, not even an empty-folder row.
    if (!fd.valid() || !onListedFileSystem(fd.get()) || !firstVisit(fd.get())) return;
    // The duplicate descriptor belongs to the previous folder; digestText makes a new one on
    // demand.
    sharedFolder_.reset();

    listing_.clear();
    // A failed read is handled like an empty folder, so it can still get an empty-folder row.
    if (!fs.readFolder(fd.get(), listing_)) listing_.clear();
    // The counting pass keeps names in a scratch pool cleared per folder; stored entries refer to
    // names in the job's pool, so those are kept.
    TextPool& pool = storing ? job.texts : scratch_;
    if (!storing) scratch_.clear();
    names_.clear();
    for (const auto& entry : listing_) names_.push_back(pool.add(utf8ToUtf16(entry.name)));
    order_.resize(listing_.size());
    std::iota(order_.begin(), order_.end(), 0u);
    // Only stored entries need the folder order; counting is order-free.
    if (storing) {
        std::sort(order_.begin(), order_.end(), [this](uint32_t a, uint32_t b) {
            return folderOrderLess(names_[a].view(), names_[b].view());
        });
    }

    // Index of this folder's first entry, the start of the block sorted below.
    const uint32_t start = job.entryCount;
    // `own` counts every entry this folder adds, archive members included; `first` stays 1 until
    // an entry takes the folder's start mark.
    int32_t own = 0;
    int32_t first = 1;
    // The folder record is made on demand, so a folder whose files are all filtered out gets none.
    uint32_t folderIndex = UINT32_MAX;
    const bool includeHidden = s.includeHidden != 0;
    std::vector<std::string> shortcutFolders;

    for (const uint32_t i : order_) {
        job.pump();
        const DirEntry& entry = listing_[i];
        const std::u16string_view name = names_[i];
        if (!matchesWildcard(ctx_.page.wildcard, name)) continue;
        if (!PassesCharFilter(s, name)) continue;
        if (isHidden(entry.name) && !includeHidden) continue;
        // A true result means the entry was dealt with as a shortcut, whether or not anything was
        // added.
        if (s.resolveShortcuts && followShortcut(fd.get(), entry, folder.text, folderIndex, own,
                                                 first, shortcutFolders)) {
            if (ctx_.dateRangeFailed) return;
            continue;
        }
        // Subfolders are not entries here; they are pushed after the loop.
        if (entry.kind == EntryKind::Folder) continue;
        if (storing) {
            if (folderIndex == UINT32_MAX) folderIndex = folderRecord(folder.text, fd.get());
            storeFile(fd.get(), entry, names_[i], folderIndex, own, first);
        } else {
            countFile(fd.get(), entry, own);
        }
        if (ctx_.dateRangeFailed) return;  // the range starts after its end: the walk ends
        if (ctx_.services.archives) {
            // The expander returns how many entries it added, which join this folder's block.
            own += ctx_.services.archives->ExpandArchive(
                ctx_, fd.get(), entry.name, joinText(folder.text, name),
                folderIndex == UINT32_MAX ? std::u16string_view()
                                          : job.folders[folderIndex].folderText);
        }
    }

    // The row is counted in both passes, so entry counts agree between passes.
    if (own == 0 && (s.includeEmptyFolders || s.treeIndent)) {
        if (storing) {
            std::u16string_view bare(folder.text);
            // The empty-folder heading is made without a trailing "/".
            if (!bare.empty() && bare.back() == u'/') bare.remove_suffix(1);
            ListEntry e;
            e.setDepth(job.currentDepth);
            e.startsFolder = 1;
            e.folder = folderRecord(bare, fd.get());
            job.entries.push_back(e);
        }
        ++job.entryCount;
        ++job.emptyFolderCount;
        ++own;
    }

    // Sorts the inclusive range of this folder's block: start 10 with own 3 sorts entries 10 to
    // 12.
    if (storing && own > 1)
        SortEntries(job.entries, start, static_cast<ptrdiff_t>(start) + own - 1, ctx_.sortOrder());

    // Folders reached through shortcuts follow the folder's own block, so that block stays
    // whole when it is sorted.
    for (const auto& target : shortcutFolders) walkShortcutFolder(target);
    // Set again after any nested walks, so the children pushed below get this folder's depth plus
    // one.
    job.currentDepth = folder.depth + 1;

    if (!s.recurseToDepth) return;
    std::shared_ptr<Anchor> anchor = folder.anchor;
    std::string base = folder.path;
    // Over 2048 units the open folder becomes the anchor and children paths restart relative to
    // it; the shared pointer keeps it open until the last child using it is walked.
    if (folder.path.size() > kAnchorPathLimit) {
        anchor = std::make_shared<Anchor>(Anchor{std::move(fd)});
        base.clear();
    }
    const size_t firstChild = stack.size();
    for (const uint32_t i : order_) {
        const DirEntry& entry = listing_[i];
        // Only entries the listing reports as folders are descended into; links to folders are
        // entered only as shortcuts.
        if (entry.kind != EntryKind::Folder) continue;
        if (isHidden(entry.name) && !includeHidden) continue;
        std::string path = base;
        if (!path.empty() && path.back() != '/') path += '/';
        path += entry.name;
        stack.push_back(
            Pending{anchor, std::move(path), joinText(folder.text, names_[i]), job.currentDepth});
    }
    // The stack hands out its last element first: reverse the children to walk them in order.
    std::reverse(stack.begin() + static_cast<ptrdiff_t>(firstChild), stack.end());
}

bool FolderWalker::followShortcut(int folderFd, const DirEntry& entry,
                                  std::u16string_view folderText, uint32_t& folderIndex,
                                  int32_t& own, int32_t& first,
                                  std::vector<std::string>& shortcutFolders) {
    // Only links and regular files are tried as shortcuts.
    if (entry.kind != EntryKind::Symlink && entry.kind != EntryKind::File) return false;
    FileSystem& fs = ctx_.services.fs;
    const std::string target = ResolveShortcut(fs, folderFd, entry.name, entry.kind);
    FileStatus targetStatus;
    // An unresolved shortcut or an unreachable target returns false, so the entry is listed as an
    // ordinary one.
    if (target.empty() || !fs.status(FileSystem::kCurrentFolder, target, true, targetStatus))
        return false;
    if (targetStatus.kind == EntryKind::Folder) {
        // Folder targets are only remembered here; walkOne walks them after the folder's own block
        // is sorted.
        shortcutFolders.push_back(target);
        return true;
    }
    // A file target is described as a dropped shortcut is (the target's name, size, link and
    // title, with the shortcut's own time and digest), but it stays in this folder's block.
    FileStatus ownStatus;
    // The shortcut vanished: handled, but nothing is added.
    if (!entryStatus(fs, folderFd, entry, ownStatus)) return true;
    const DigestSource digest{folderFd, entry.name, entry.kind};
    const int32_t depth = ctx_.job.currentDepth;
    const std::u16string* shown = nullptr;
    if (ctx_.job.storingPass) {
        if (folderIndex == UINT32_MAX) folderIndex = folderRecord(folderText, folderFd);
        shown = &ctx_.job.folders[folderIndex].folderText;
    }
    // The indent is four units per level below the first: depth 3 gives 8.
    if (addStandaloneEntry(ctx_, target, targetStatus, ctx_.dateOf(ownStatus), digest, depth, first,
                           4 * depth - 4, TitleEncoding::Utf8, shown)) {
        first = 0;
        ++own;
        // An archive reached through the shortcut is expanded as the archive itself would be.
        if (ctx_.services.archives && !ctx_.dateRangeFailed) {
            // A copy: the folder records may grow while the entry is added.
            const std::u16string shownFolder = folderIndex == UINT32_MAX
                                                   ? std::u16string()
                                                   : ctx_.job.folders[folderIndex].folderText;
            // Opened by its full path from the current folder, since the target lies outside this
            // folder.
            own += ctx_.services.archives->ExpandArchive(ctx_, FileSystem::kCurrentFolder, target,
                                                         utf8ToUtf16(target), shownFolder);
        }
    }
    return true;
}

void FolderWalker::countFile(int folderFd, const DirEntry& entry, int32_t& own) {
    ListJob& job = ctx_.job;
    // Without a date range the entry is counted without a status call.
    if (!ctx_.dateRange.enabled()) {
        ++job.entryCount;
        ++own;
        return;
    }
    FileStatus st;
    if (!entryStatus(ctx_.services.fs, folderFd, entry, st)) return;
    // This test can also set dateRangeFailed, which walkOne checks after each entry.
    if (ctx_.passesDateTest(ctx_.dateOf(st))) {
        ++job.entryCount;
        ++own;
    }
}

PoolText FolderWalker::digestText(int folderFd, const DirEntry& entry, EntryKind kind, int64_t size,
                                  PoolText name) {
    ListJob& job = ctx_.job;
    // Only regular files go to the pool, and only if a pool exists.
    if (job.digests && kind == EntryKind::File) {
        if (!sharedFolder_) {
            // A duplicate kept open after walkOne closes its descriptor, made once per folder and
            // shared by all of its queued files.
            UniqueFd copy(::fcntl(folderFd, F_DUPFD_CLOEXEC, 0));
            if (copy.valid()) sharedFolder_ = std::make_shared<const UniqueFd>(std::move(copy));
        }
        if (sharedFolder_) {
            // The slot is reserved now in entry order and filled by a worker later.
            const PoolText slot = job.texts.addSlot(kDigestTextRoom);
            job.digests->submit(sharedFolder_, entry.name, size, std::u16string(name.view()), slot,
                                [&job] { job.pumpNow(); });
            return slot;
        }
    }
    // Links, special files, runs without a pool, or a failed duplicate are digested here, on the
    // walking thread.
    return job.texts.add(digestOfEntry(ctx_, folderFd, entry.name, kind, name));
}

void FolderWalker::storeFile(int folderFd, const DirEntry& entry, PoolText name,
                             uint32_t folderIndex, int32_t& own, int32_t& first) {
    ListJob& job = ctx_.job;
    const SettingsBlock& s = ctx_.settings;
    FileStatus st;
    if (!entryStatus(ctx_.services.fs, folderFd, entry, st)) return;

    // The width counts the indent: depth 2 and a 10-unit name give 14.
    job.nameColumnWidth = std::max<int32_t>(
        job.nameColumnWidth, 4 * job.currentDepth - 4 + static_cast<int32_t>(name.size()));
    ListEntry e;
    e.name = name;
    e.size = st.size;
    e.folder = folderIndex;
    e.hasLink = true;
    e.setDepth(job.currentDepth);
    e.date = ctx_.dateOf(st);
    // Checked before the digest and title, so a file outside the range is never read and is not
    // counted.
    if (!ctx_.passesDateTest(e.date)) return;
    if (s.computeMd5) e.md5 = digestText(folderFd, entry, st.kind, st.size, name);
    if (hasPageTitle(name) && st.kind != EntryKind::Special)
        e.title =
            job.texts.add(pageTitle(ctx_.services.fs, folderFd, entry.name, TitleEncoding::Utf8));
    e.startsFolder = first != 0;
    first = 0;
    // FormatSize also adds the size into job.totalSize.
    e.sizeText = job.texts.add(
        FormatSize(static_cast<uint64_t>(e.size), SizeOptions::of(s), &job.totalSize));
    // The explorer key is built only when that sort order is chosen.
    if (s.sortKeyChoice() == SortKey::ExplorerCompatible)
        e.explorerKey = job.texts.add(ExplorerKey(name));
    job.entries.push_back(e);
    ++job.entryCount;
    ++own;
}

}  // namespace kartevo
