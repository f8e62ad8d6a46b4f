/*
 * Adds the members of an archive file to a list job, in two passes over the same files. In the
 * counting pass, each listing is read and kept in counted_ under the file's device, inode, size
 * and time. The storing pass takes that listing out instead of reading the archive again. It reads
 * the archive afresh when the key is missing or the file status could not be read.
 */
#include "collect/archive_contents.h"

#include <algorithm>
#include <cstdio>

#include "collect/archiver_binding.h"
#include "collect/collect_context.h"
#include "collect/size_text.h"
#include "platform/utf.h"

namespace kartevo {

int ArchiveContents::ExpandArchive(CollectContext& context, int folderFd, const std::string& name,
                                   std::u16string_view path, std::u16string_view folderText) {
    const SettingsBlock& s = context.settings;
    ListJob& job = context.job;
    // Returns 0, counting nothing, when expansion is off or no present binding matches the path's
    // ending.
    if (!s.expandArchives) return 0;
    const ArchiverBinding* binding = archiverForPath(path);
    if (!binding) return 0;

    const size_t slash = path.rfind(u'/');
    const std::u16string_view tail = slash == std::u16string_view::npos ? path : path.substr(slash);
    // The tail keeps its leading slash and is cut to 16 UTF-16 units.
    job.statusText = utf8ToUtf16(binding->prefix) + u"獲得中:" + std::u16string(tail.substr(0, 16));

    int added = 0;
    std::optional<ArchiveListing> listing;
    FileStatus status;
    const bool known = context.services.fs.status(folderFd, name, true, status);
    const FileKey key{static_cast<uint64_t>(status.device), static_cast<uint64_t>(status.inode),
                      status.size, static_cast<int64_t>(status.mtime)};
    // Only the storing pass looks up a kept listing, and only when the file status was read; a
    // taken listing is erased so the map does not keep it.
    const auto kept = known && job.storingPass ? counted_.find(key) : counted_.end();
    if (kept != counted_.end()) {
        listing = std::move(kept->second);
        counted_.erase(kept);
    } else {
        listing = readArchiveMembers(folderFd, name, binding->family);
        // A failed read is kept too, as an empty listing, so the storing pass does not try that
        // archive again.
        if (known && !job.storingPass) counted_[key] = listing;
    }
    if (listing) {
        const std::u16string archiveName(
            slash == std::u16string_view::npos ? path : path.substr(slash + 1));
        uint32_t folder = 0;
        if (job.storingPass) folder = job.addFolder(std::u16string(folderText), std::u16string());
        for (const ArchiveMember& m : listing->members) {
            job.pump();
            if (job.cancelled) break;
            if (job.storingPass) {
                ListEntry e;
                const std::u16string entryName = archiveName + u" (" + m.path + u")";
                e.name = job.texts.add(entryName);
                job.nameColumnWidth = std::max<int32_t>(job.nameColumnWidth,
                                                        static_cast<int32_t>(entryName.size()) + 2);
                char ratio[64];
                // A ratio of 456 per mille prints "(45.6%[", and the method and "])" follow the
                // formatted size.
                std::snprintf(ratio, sizeof ratio, "(%3.1f%%[", m.ratioPerMille / 10.0);
                const std::u16string sizeText = FormatSize(m.size, SizeOptions::of(s)) +
                                                utf8ToUtf16(ratio) + utf8ToUtf16(m.method) + u"])";
                e.sizeText = job.texts.add(sizeText);
                job.archiveSizeTextWidth = std::max<int32_t>(job.archiveSizeTextWidth,
                                                             static_cast<int32_t>(sizeText.size()));
                e.folder = folder;
                // Members sit one level below the folder being walked.
                e.setDepth(job.currentDepth + 1);
                if (m.modified) e.date = context.times.toWall(*m.modified);
                job.entries.push_back(e);
            }
            // Members are counted in both passes, so the counting pass's totals include them.
            ++job.entryCount;
            ++added;
        }
    }
    job.statusText.clear();
    return added;
}

}  // namespace kartevo
