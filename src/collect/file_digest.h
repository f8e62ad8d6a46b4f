#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "collect/collect_context.h"

namespace kartevo {

// What the MD5 column shows for an entry that has no content to digest, and for a file that
// cannot be read. Neither can be mistaken for 32 hexadecimal digits.
inline constexpr std::u16string_view kDigestUnreadable = u"(読み取り不可)";
inline constexpr std::u16string_view kDigestSpecialFile = u"(特殊ファイル)";

// The longest text the MD5 column holds for an entry.
inline constexpr size_t kDigestTextRoom = 32;

// The MD5 digest of an entry as 32 lower-case hexadecimal digits: of a file's content, read in
// blocks of 256 KiB with a progress text per block; of the text a symbolic link holds (its
// size is that text's length too). `shownName` goes into the progress text.
std::u16string digestOfEntry(CollectContext& context, int folderFd, const std::string& name,
                             EntryKind kind, std::u16string_view shownName);

// The digest text of the regular file `name` in the open folder `folderFd`, read in blocks of
// 256 KiB. After each block `afterBlock(bytesRead, fileLength)` is called; when it returns
// false the reading stops and the digest covers what was read.
std::u16string digestOfFile(FileSystem& fs, int folderFd, const std::string& name,
                            const std::function<bool(int64_t, int64_t)>& afterBlock);

// The progress text of a file being digested: "MD5 12.34% name".
std::u16string digestProgressText(int64_t position, int64_t length, std::u16string_view shownName);

}  // namespace kartevo
