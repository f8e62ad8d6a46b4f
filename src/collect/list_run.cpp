/*
 * Drives a list run over the job's paths in two passes, first counting and then storing, sending
 * folders to the FolderWalker and single files to AddFileEntry. Before the storing pass the
 * counters, entries, folders and texts are cleared, and the counted total becomes the expected
 * count shown as progress. Sorting for the ignore-hierarchy setting touches only stored entries:
 * the index range one root added, or the whole list in a whole-drive run. A digest pool, when
 * used, lives for the storing pass and is finished before walkFinished is set.
 */
#include "collect/list_run.h"

#include "collect/archive_expander.h"
#include "collect/digest_pool.h"
#include "collect/folder_text.h"
#include "collect/shortcut.h"
#include "collect/standalone_entry.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

// The part after the last slash, or the whole path when it has none: "/a/b" gives "b".
std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part before the last slash: "/a/b" gives "/a", "/a" gives "/" so the root keeps a name, and
// a bare name gives an empty text.
std::string folderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void ListRun::runPasses() {
    ListJob& job = ctx_.job;
    // Digests are read on worker threads when more than one core can run them. The pool
    // belongs to this run and ends with it.
    std::unique_ptr<DigestPool> digests;
    const int threads = job.digestThreads > 0 ? job.digestThreads : availableCores();
    // Pass 0 only counts; pass 1 refills the entries knowing their number, which sizes the reserve
    // and the progress target.
    for (int pass = 0; pass < 2; ++pass) {
        if (job.cancelled) break;
        job.storingPass = pass;
        if (pass == 1) {
            job.expectedCount = static_cast<int32_t>(job.entryCount);
            job.entries.clear();
            job.entries.reserve(static_cast<size_t>(job.entryCount) + 1000);
            job.folders.clear();
            job.texts.clear();
            job.nameColumnWidth = 16;
            job.entryCount = 0;
            job.emptyFolderCount = 0;
            job.totalSize = 0;
            // The pool watches job.cancelled, so a stop requested through the progress display
            // reaches its workers as well.
            if (ctx_.settings.computeMd5 && threads > 1) {
                digests = std::make_unique<DigestPool>(ctx_.services.fs, threads, job.cancelled);
                job.digests = digests.get();
            }
        }
        // Cleared at the start of each pass, so what one pass records there does not carry into
        // the other.
        ctx_.walkedFolders.clear();
        for (const auto& path : job.paths) {
            if (job.cancelled) break;
            job.pump();
            if (ctx_.start == RunStart::MultiFolder || ctx_.start == RunStart::WholeDrive)
                walkRoot(path);
            else
                takePath(path);
        }
        // The whole-drive run sorts its one walk as a whole.
        if (ctx_.start == RunStart::WholeDrive && ctx_.settings.ignoreFolderHierarchy &&
            job.storingPass && job.entryCount > 1)
            SortEntries(job.entries, 0, static_cast<ptrdiff_t>(job.entryCount) - 1,
                        ctx_.sortOrder());
    }
    // finish() is handed a progress callback; job.digests is cleared before the pool is destroyed,
    // so a later pumpSlow() no longer reaches it.
    if (digests) {
        digests->finish([&job] { job.pumpNow(); });
        job.digests = nullptr;
        job.digestProgressText.clear();
        digests.reset();
    }
    job.walkFinished = 1;
}

void ListRun::walkRoot(const std::string& path) {
    ListJob& job = ctx_.job;
    if (ctx_.start == RunStart::WholeDrive) {
        // The whole-drive list always carries the capacity of the file system it lists.
        job.capacityRequested = 1;
        job.capacityDrive = path;
    }
    // Where this root's entries begin, so the sort below covers only them; its end bound is
    // inclusive, hence entryCount - 1.
    const uint32_t start = job.entryCount;
    job.rootPath = path;
    job.rootText = utf8ToUtf16(path);
    job.currentDepth = 0;
    walker_.WalkFolder(path, job.rootText);
    if (ctx_.start == RunStart::MultiFolder && ctx_.settings.ignoreFolderHierarchy &&
        job.storingPass && job.entryCount > start)
        SortEntries(job.entries, start, static_cast<ptrdiff_t>(job.entryCount) - 1,
                    ctx_.sortOrder());
}

void ListRun::takePath(const std::string& path) {
    ListJob& job = ctx_.job;
    if (ctx_.start == RunStart::Drop) {
        // The capacity lines report the file system of the last dropped item.
        job.capacityRequested = ctx_.settings.capacityEnabled ? 1 : 0;
        if (job.capacityRequested) job.capacityDrive = path;
    }
    FileStatus status;
    // Links are followed here, so a link to a folder is walked as that folder.
    if (!ctx_.services.fs.status(FileSystem::kCurrentFolder, path, true, status)) {
        // Warned in the counting pass only, so a missing path is reported once rather than once
        // per pass.
        if (!job.storingPass) {
            ctx_.services.ui.showMessage(
                u"指定されたファイルまたはフォルダが見つかりません。\n" + utf8ToUtf16(path),
                u"Kartevo", MessageIcon::Warning);
        }
        return;
    }
    if (status.kind == EntryKind::Folder) {
        const uint32_t start = job.entryCount;
        job.rootPath = path;
        job.rootText = utf8ToUtf16(path);
        job.currentDepth = 0;
        walker_.WalkFolder(path, job.rootText);
        if (ctx_.settings.ignoreFolderHierarchy && job.storingPass && job.entryCount > start)
            SortEntries(job.entries, start, static_cast<ptrdiff_t>(job.entryCount) - 1,
                        ctx_.sortOrder());
        return;
    }
    const std::string name = baseName(path);
    // A base name starting with a dot counts as hidden and is skipped unless hidden entries are
    // included.
    if (!name.empty() && name[0] == '.' && !ctx_.settings.includeHidden) return;
    const std::string listed = AddFileEntry(path, status);
    // Archive members follow only a dropped file that was listed; an empty result means a shortcut
    // led to a folder, which was walked instead.
    if (ctx_.start == RunStart::Drop && ctx_.services.archives && !ctx_.dateRangeFailed &&
        !listed.empty()) {
        const FolderRecord folder =
            namedFileFolder(folderPart(listed), ctx_.settings, ctx_.services.volumes);
        ctx_.services.archives->ExpandArchive(ctx_, FileSystem::kCurrentFolder, listed,
                                              utf8ToUtf16(listed), folder.folderText);
    }
}

std::string ListRun::AddFileEntry(const std::string& path, const FileStatus& status) {
    // Dropped files read their titles as code page 932, files named any other way as UTF-8.
    const TitleEncoding encoding =
        ctx_.start == RunStart::Drop ? TitleEncoding::CodePage932 : TitleEncoding::Utf8;
    const DigestSource ownDigest{FileSystem::kCurrentFolder, path, status.kind};
    // Shortcuts are resolved only in the storing pass; the counting pass counts the shortcut as an
    // entry of its own.
    if (ctx_.start == RunStart::Drop && ctx_.settings.resolveShortcuts && ctx_.job.storingPass) {
        // A dropped shortcut: a folder target is walked in its place (with the target as its
        // root); a file target gives the entry, dated and digested as the shortcut itself.
        FileStatus own;
        // Asked without following links, so a symbolic link shows as one rather than as its
        // target.
        const bool isLink = ctx_.services.fs.status(FileSystem::kCurrentFolder, path, false, own) &&
                            own.kind == EntryKind::Symlink;
        const std::string target = ResolveShortcut(ctx_.services.fs, FileSystem::kCurrentFolder,
                                                   path, isLink ? EntryKind::Symlink : status.kind);
        FileStatus targetStatus;
        if (!target.empty() &&
            ctx_.services.fs.status(FileSystem::kCurrentFolder, target, true, targetStatus)) {
            const DigestSource shortcutDigest{FileSystem::kCurrentFolder, path,
                                              isLink ? EntryKind::Symlink : status.kind};
            if (targetStatus.kind == EntryKind::Folder) {
                walker_.walkShortcutFolder(target);
                return {};
            }
            addStandaloneEntry(ctx_, target, targetStatus, ctx_.dateOf(isLink ? own : status),
                               shortcutDigest, 1, 0, 2, encoding);
            return target;
        }
    }
    // Reached when no shortcut was resolved or its target has no status: the path itself gives the
    // entry.
    addStandaloneEntry(ctx_, path, status, ctx_.dateOf(status), ownDigest, 1, 0, 2, encoding);
    return path;
}

}  // namespace kartevo
