/*
 * Computes MD5 digest texts of walked entries: a regular file's content is read block by block
 * through FileSystem, a symbolic link's target text is digested in one piece, and a special file
 * gets a fixed marker instead. digestOfFile is the shared reader that takes a per-block callback.
 * digestOfEntry uses it on the calling thread and publishes progress into the job, while other
 * callers can give their own callback.
 */
#include "collect/file_digest.h"

#include <fcntl.h>

#include <cstdio>
#include <memory>

#include "collect/md5.h"
#include "platform/utf.h"

namespace kartevo {

namespace {

// 256 KiB per read.
constexpr size_t kBlockSize = 0x40000;

std::u16string hexOf(const MD5& digest) {
    char hex[33];
    digest.hex_digest(hex);
    return std::u16string(hex, hex + 32);
}

}  // namespace

// A zero or unknown length shows 100.00%, so an empty file does not divide by zero.
std::u16string digestProgressText(int64_t position, int64_t length, std::u16string_view shownName) {
    char percent[32];
    std::snprintf(
        percent, sizeof percent, "MD5 %2.2f%% ",
        length > 0 ? static_cast<double>(position) * 100 / static_cast<double>(length) : 100.0);
    std::u16string text = utf8ToUtf16(percent);
    text += shownName;
    return text;
}

std::u16string digestOfFile(FileSystem& fs, int folderFd, const std::string& name,
                            const std::function<bool(int64_t, int64_t)>& afterBlock) {
    UniqueFd fd = fs.openForReading(folderFd, name);
    if (!fd.valid()) return std::u16string(kDigestUnreadable);
    FileStatus status;
    // The status of the open descriptor follows links; if it fails the length is 0 and the
    // progress text shows 100%.
    const int64_t length = fs.status(fd.get(), std::string(), true, status) ? status.size : 0;
    ::posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    // One block per thread: the digests of a run may be read on several threads.
    static thread_local std::unique_ptr<unsigned char[]> block(new unsigned char[kBlockSize]);
    MD5 digest;
    int64_t position = 0;
    for (;;) {
        // A negative count is a read error: the whole file is then unreadable even if earlier
        // blocks were read.
        const int64_t n = readFull(fd.get(), block.get(), kBlockSize);
        if (n < 0) return std::u16string(kDigestUnreadable);
        if (n == 0) break;
        position += n;
        if (!afterBlock(position, length)) break;
        digest.update(block.get(), static_cast<size_t>(n));
    }
    digest.finalize();
    return hexOf(digest);
}

std::u16string digestOfEntry(CollectContext& context, int folderFd, const std::string& name,
                             EntryKind kind, std::u16string_view shownName) {
    FileSystem& fs = context.services.fs;
    ListJob& job = context.job;
    // Devices, pipes and sockets are never opened, so reading cannot block on them.
    if (kind == EntryKind::Special) return std::u16string(kDigestSpecialFile);
    if (kind == EntryKind::Symlink) {
        std::string target;
        if (!fs.readLink(folderFd, name, target)) return std::u16string(kDigestUnreadable);
        MD5 digest;
        digest.update(target.data(), target.size());
        digest.finalize();
        return hexOf(digest);
    }
    job.digestProgressText.clear();
    // A stop requested through job.cancelled makes the callback return false, which ends the
    // reading.
    std::u16string text = digestOfFile(fs, folderFd, name, [&](int64_t position, int64_t length) {
        job.digestProgressText = digestProgressText(position, length, shownName);
        if (job.cancelled) return false;
        for (int i = 0; i < 3; ++i) job.pump();
        return true;
    });
    // Cleared again so no stale percentage stays shown once the file is done.
    job.digestProgressText.clear();
    return text;
}

}  // namespace kartevo
