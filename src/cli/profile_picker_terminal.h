#pragma once
// The profile picker of a bare -P without a display: the profiles are listed on the terminal
// with their numbers and the person types one.
#include <cstdio>
#include <optional>
#include <vector>

#include "settings/profile_index.h"

namespace kartevo {

// Lists `rows` on `out` and reads one line from `in`. Nothing when `in` is no terminal, the
// input ends, or the answer is not the number of a listed profile.
std::optional<int> pickProfileOnTerminal(const std::vector<ProfileRow>& rows, std::FILE* in,
                                         bool inIsTerminal, std::FILE* out);

// The line a run writes on standard error when no profile was chosen.
const char* noProfileChosenText();

}  // namespace kartevo
