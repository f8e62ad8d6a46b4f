#pragma once
// Sizes as the lists print them: plain byte counts grouped by ",", or KB, MB or an automatic
// unit with two decimals, by the size options of the settings.
#include <cstdint>
#include <string>

#include "settings/settings_block.h"

namespace kartevo {

struct SizeOptions {
    bool inKB = false;
    bool inMB = false;
    bool automatic = false;

    static SizeOptions of(const SettingsBlock& s) {
        return SizeOptions{s.sizeInKB != 0, s.sizeInMB != 0, s.sizeAuto != 0};
    }
};

// The list's size text: two decimals are cut, not rounded. When `runningTotal` is given,
// the value is first added to it.
std::u16string FormatSize(uint64_t value, const SizeOptions& options,
                          uint64_t* runningTotal = nullptr);

// The information page's size text: as FormatSize, but the decimals are rounded.
std::u16string FormatInfoSize(uint64_t value, const SizeOptions& options);

}  // namespace kartevo
