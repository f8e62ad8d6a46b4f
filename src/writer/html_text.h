#pragma once
// Making file-system values safe in an HTML page.
#include <string>
#include <string_view>

namespace kartevo {

// "&", "<", ">" and "\"" as character references, so that a value is shown as text and
// never read as markup, inside an element or an attribute. Control characters are shown as
// U+FFFD.
std::u16string escapeHtml(std::u16string_view text);

// A path as a URL path: every byte of its UTF-8 form outside the unreserved characters and
// "/" is percent-encoded, so that "#", "?", "%", spaces and non-ASCII names lead to the file.
std::u16string urlEncodePath(std::u16string_view path);

}  // namespace kartevo
