#pragma once
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace kartevo {

enum class TitleEncoding { Utf8, CodePage932 };

// True for names ending in ".htm" or ".html" (compared with case).
bool hasPageTitle(std::u16string_view name);

// The text between "<title>" and the next "</title>" in the first 10000 bytes of the file,
// found in the lower-cased text and therefore lower case. Empty when the file does not open
// or holds no "<title>".
std::u16string pageTitle(FileSystem& fs, int folderFd, const std::string& name,
                         TitleEncoding encoding);

}  // namespace kartevo
