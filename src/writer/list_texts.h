#pragma once
// Texts every list format shares.
#include <string>

#include "collect/list_job.h"
#include "settings/settings_block.h"

namespace kartevo {

// "総ファイル数 2 個": the number of files (empty-folder lines not counted).
std::u16string totalCountText(const ListJob& job);
std::u16string totalSizeText(const ListJob& job, const SettingsBlock& settings);
// "ファイル数 2 個" (per-folder total).
std::u16string folderCountText(int32_t count);

// The sum of the sizes of the folder block that starts at entry `first`.
uint64_t blockSize(const ListJob& job, size_t first);

}  // namespace kartevo
