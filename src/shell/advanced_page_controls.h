#pragma once
// The controls of the advanced page: each check box with its label, field, tooltip and
// whether it shows its field inverted; the tooltips of the page's other controls; and how
// the day count of the drop date range is read.
#include <QString>
#include <cstdint>
#include <vector>

#include "settings/settings_block.h"

namespace kartevo {

struct AdvancedPageBox {
    const char* name;  // the field's name, also the box's object name
    const char16_t* label;
    int32_t SettingsBlock::*field;
    bool inverted;  // ticked when the field is 0 (txtLineBreaks)
    const char16_t* tooltip;
};

const std::vector<AdvancedPageBox>& advancedPageBoxes();

// Tooltips of the page's fields and lists, by the name of the field they set.
const char16_t* advancedPageTooltip(const char* name);

// The days of the drop date range as typed: a decimal integer with an optional sign after
// leading blanks, anything else ending it, limited to 0..100.
int32_t readDropRangeDays(const QString& text);

constexpr int32_t kMaxDropRangeDays = 100;

}  // namespace kartevo
