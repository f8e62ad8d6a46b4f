#pragma once
// Windows shortcut files (.lnk), read from the published shell-link binary format.
#include <optional>
#include <string>
#include <string_view>

namespace kartevo {

// The target path a shortcut's link information holds: its local base path followed by its
// common path suffix, in their Unicode forms when the file has them, else decoded from CP932.
// Nothing when the bytes are no shortcut or hold no local target.
std::optional<std::u16string> shellLinkTarget(std::string_view bytes);

}  // namespace kartevo
