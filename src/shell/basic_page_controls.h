#pragma once
// The check boxes of the basic page: label, field of the settings record, when the field is
// written, and tooltip. The page builds its boxes from this table.
#include <cstdint>
#include <vector>

#include "settings/settings_block.h"

namespace kartevo {

enum class WriteTime {
    AtOnce,   // the field follows every click
    Collect,  // the field is written when the page is collected, before a run or a save
};

struct BasicPageBox {
    const char* name;  // the field's name, also the box's object name
    const char16_t* label;
    int32_t SettingsBlock::*field;
    WriteTime write;
    const char16_t* tooltip;
};

const std::vector<BasicPageBox>& basicPageBoxes();

// Tooltips of the page's other controls, by the name of what they set.
const char16_t* basicPageTooltip(const char* name);

}  // namespace kartevo
