/*
 * Builds the list entry of a file shown on its own. In the counting pass it only applies the date
 * test and counts. In the storing pass it splits the path, widens the name column, and applies the
 * date test. It then stores the name, folder record, size text, optional MD5, page title and
 * Explorer key in the job's text pool. Finally it appends the entry and adds its size to the job's
 * running total.
 */
#include "collect/standalone_entry.h"

#include <algorithm>

#include "collect/explorer_key.h"
#include "collect/file_digest.h"
#include "collect/folder_text.h"
#include "collect/size_text.h"
#include "platform/utf.h"

namespace kartevo {

bool addStandaloneEntry(CollectContext& context, const std::string& path, const FileStatus& status,
                        WallSeconds date, const DigestSource& digest, int32_t depth,
                        int32_t startsFolder, int32_t widthExtra, TitleEncoding titleEncoding,
                        const std::u16string* shownFolder) {
    ListJob& job = context.job;
    const SettingsBlock& s = context.settings;
    if (!job.storingPass) {
        if (!context.passesDateTest(date)) return false;
        ++job.entryCount;
        return true;
    }
    // For example, "/a/b.txt" gives folder "/a" and name "b.txt", "/b.txt" gives folder "/", and a
    // path without a slash gives an empty folder.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos
                                   ? std::string()
                                   : (slash == 0 ? std::string("/") : path.substr(0, slash));
    const std::u16string name =
        utf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1));
    // The column is widened before the date test, so a file the test leaves out still sets the
    // width.
    job.nameColumnWidth =
        std::max<int32_t>(job.nameColumnWidth, static_cast<int32_t>(name.size()) + widthExtra);
    if (!context.passesDateTest(date)) return false;

    FolderRecord texts = namedFileFolder(folder, s, context.services.volumes);
    if (shownFolder) texts.folderText = *shownFolder;
    ListEntry e;
    e.name = job.texts.add(name);
    e.folder = job.addFolder(std::move(texts.folderText), std::move(texts.linkPrefix));
    e.hasLink = true;
    // Entries of kind Special show, and add to the total, a size of 0.
    e.size = status.kind == EntryKind::Special ? 0 : status.size;
    e.date = date;
    e.setDepth(depth);
    e.startsFolder = startsFolder != 0;
    if (s.computeMd5)
        e.md5 = job.texts.add(
            digestOfEntry(context, digest.folderFd, digest.name, digest.kind, e.name));
    if (hasPageTitle(name) && status.kind != EntryKind::Special)
        e.title = job.texts.add(
            pageTitle(context.services.fs, FileSystem::kCurrentFolder, path, titleEncoding));
    if (s.sortKeyChoice() == SortKey::ExplorerCompatible)
        e.explorerKey = job.texts.add(ExplorerKey(e.name));
    e.sizeText = job.texts.add(
        FormatSize(static_cast<uint64_t>(e.size), SizeOptions::of(s), &job.totalSize));
    job.entries.push_back(e);
    ++job.entryCount;
    return true;
}

}  // namespace kartevo
