#include "collect/file_digest.h"

#include <fcntl.h>

#include <cstdio>
#include <memory>

#include "collect/md5.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

constexpr size_t kBlockSize = 0x40000;

std::u16string hexOf(const MD5& digest) {
    return utf8ToUtf16(digest.hexDigest());
}

}  // namespace

std::u16string digestOfEntry(CollectContext& context, int folderFd, const std::string& name,
                             EntryKind kind, std::u16string_view shownName) {
    FileSystem& fs = context.services.fs;
    ListJob& job = context.job;
    if (kind == EntryKind::Special) return std::u16string(kDigestSpecialFile);
    if (kind == EntryKind::Symlink) {
        std::string target;
        if (!fs.readLink(folderFd, name, target)) return std::u16string(kDigestUnreadable);
        MD5 digest;
        digest.update(target.data(), target.size());
        digest.finalize();
        return hexOf(digest);
    }
    UniqueFd fd = fs.openForReading(folderFd, name);
    if (!fd.valid()) return std::u16string(kDigestUnreadable);
    FileStatus status;
    const int64_t length = fs.status(fd.get(), std::string(), true, status) ? status.size : 0;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    static thread_local std::unique_ptr<unsigned char[]> block(new unsigned char[kBlockSize]);
    MD5 digest;
    job.digestProgressText.clear();
    int64_t position = 0;
    bool failed = false;
    for (;;) {
        const int64_t n = readFull(fd.get(), block.get(), kBlockSize);
        if (n < 0) {
            failed = true;
            break;
        }
        if (n == 0) break;
        position += n;
        char percent[32];
        std::snprintf(
            percent, sizeof percent, "MD5 %2.2f%% ",
            length > 0 ? static_cast<double>(position) * 100 / static_cast<double>(length) : 100.0);
        job.digestProgressText = utf8ToUtf16(percent);
        job.digestProgressText += shownName;
        if (job.cancelled) break;
        for (int i = 0; i < 3; ++i) job.pump();
        digest.update(block.get(), static_cast<size_t>(n));
    }
    digest.finalize();
    job.digestProgressText.clear();
    return failed ? std::u16string(kDigestUnreadable) : hexOf(digest);
}

}  // namespace kartevo
