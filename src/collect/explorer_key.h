#pragma once
#include <string>
#include <string_view>

namespace kartevo {

// The explorer-compatible sort key of a file name: kana folded to plain hiragana, digit runs
// made comparable by value, and names starting with "～", a digit or "-" put first.
std::u16string ExplorerKey(std::u16string_view name);

}  // namespace kartevo
