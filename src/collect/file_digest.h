#pragma once
#include <string>
#include <string_view>

#include "collect/collect_context.h"

namespace kartevo {

// What the MD5 column shows for an entry that has no content to digest, and for a file that
// cannot be read. Neither can be mistaken for 32 hexadecimal digits.
inline constexpr std::u16string_view kDigestUnreadable = u"(読み取り不可)";
inline constexpr std::u16string_view kDigestSpecialFile = u"(特殊ファイル)";

// The MD5 digest of an entry as 32 lower-case hexadecimal digits: of a file's content, read in
// blocks of 256 KiB with a progress text per block; of the text a symbolic link holds (its
// size is that text's length too). `shownName` goes into the progress text.
std::u16string digestOfEntry(CollectContext& context, int folderFd, const std::string& name,
                             EntryKind kind, std::u16string_view shownName);

}  // namespace kartevo
