#pragma once
// Version numbers of the update files: base-30 numbers written with 0-9 and a-t.
#include <cstdint>
#include <string>
#include <string_view>

namespace kartevo::update {

// Turns one line into a version number. Every character adds one base-30 digit: c - 48 below
// 'a', c - 87 from 'a' on. Other characters are not rejected; they give odd digits, and the
// arithmetic wraps in 32 bits like the files' original integer arithmetic.
int32_t parseVersion(std::string_view line);

// "%d.%d%d%c.%02d" (the character is a space for 0, else 'a' - 1 + digit), or "x.xxx.xx" for 0.
std::string versionText(int32_t version);

}  // namespace kartevo::update
