#include "collect/list_run.h"

#include <algorithm>

#include "collect/archive_expander.h"
#include "collect/explorer_key.h"
#include "collect/folder_text.h"
#include "collect/page_title.h"
#include "collect/size_text.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string folderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace

void ListRun::runPasses() {
    ListJob& job = ctx_.job;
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
            job.folderFileCount = 0;
            job.folderSize = 0;
        }
        for (const auto& path : job.paths) {
            if (job.cancelled) break;
            job.pump();
            takePath(path);
        }
    }
    job.walkFinished = 1;
}

void ListRun::takePath(const std::string& path) {
    ListJob& job = ctx_.job;
    FileStatus status;
    if (!ctx_.services.fs.status(FileSystem::kCurrentFolder, path, true, status)) {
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
    if (!name.empty() && name[0] == '.' && !ctx_.settings.includeHidden) return;
    AddFileEntry(path, status);
    if (ctx_.start == RunStart::Drop && ctx_.services.archives && !ctx_.dateRangeFailed) {
        ctx_.services.archives->ExpandArchive(ctx_, FileSystem::kCurrentFolder, path,
                                              utf8ToUtf16(path), namedFileFolderText(folderPart(path)));
    }
}

std::u16string ListRun::namedFileFolderText(const std::string& folder) {
    const SettingsBlock& s = ctx_.settings;
    if (s.relativePaths) return {};
    std::optional<std::u16string> label = std::u16string();
    if (volumeTextNeedsLabel(s)) label = ctx_.services.volumes.label(folder);
    return VolumeText(utf8ToUtf16(folder), label, s);
}

void ListRun::AddFileEntry(const std::string& path, const FileStatus& status) {
    ListJob& job = ctx_.job;
    const SettingsBlock& s = ctx_.settings;
    const WallSeconds date = ctx_.dateOf(status);
    if (!job.storingPass) {
        if (ctx_.passesDateTest(date)) ++job.entryCount;
        return;
    }
    const std::string folder = folderPart(path);
    const std::u16string folderText16 = utf8ToUtf16(folder);
    const std::u16string name16 = utf8ToUtf16(baseName(path));
    std::u16string folderText = namedFileFolderText(folder);
    std::u16string linkPrefix;
    if (!s.relativePaths) {
        linkPrefix = folderText16;
        if (linkPrefix.empty() || linkPrefix.back() != u'/') linkPrefix += u'/';
    }
    job.nameColumnWidth = std::max<int32_t>(job.nameColumnWidth, static_cast<int32_t>(name16.size()) + 2);

    ListEntry e;
    e.name = job.texts.add(name16);
    e.folder = job.addFolder(std::move(folderText), std::move(linkPrefix));
    e.hasLink = true;
    e.size = status.kind == EntryKind::Special ? 0 : status.size;
    e.date = date;
    e.depth = 1;
    if (!ctx_.passesDateTest(date)) return;
    if (hasPageTitle(name16) && status.kind != EntryKind::Special) {
        const TitleEncoding encoding =
            ctx_.start == RunStart::Drop ? TitleEncoding::CodePage932 : TitleEncoding::Utf8;
        e.title = job.texts.add(PageTitle(ctx_.services.fs, FileSystem::kCurrentFolder, path, encoding));
    }
    if (s.sortKey == 4) e.explorerKey = job.texts.add(ExplorerKey(e.name));
    e.sizeText = job.texts.add(FormatSize(static_cast<uint64_t>(e.size), SizeOptions::of(s), &job.totalSize));
    job.entries.push_back(e);
    ++job.entryCount;
}

}  // namespace kartevo
