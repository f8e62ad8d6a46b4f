#pragma once
// Texts of the pages moved into the record's fixed text fields.
#include <QString>
#include <cstddef>

#include "settings/settings_block.h"

namespace kartevo {

// The text cut to the field's room (its size less the NUL). A cut never splits a surrogate
// pair: half a character would be a broken text in every list that prints it.
template <size_t N>
void storeFieldText(char16_t (&field)[N], const QString& text) {
    std::u16string units = text.toStdU16String();
    if (units.size() > N - 1) {
        units.resize(N - 1);
        if (QChar::isHighSurrogate(units.back())) units.pop_back();
    }
    setFieldText(field, units);
}

template <size_t N>
QString shownFieldText(const char16_t (&field)[N]) {
    const std::u16string_view t = fieldText(field);
    return QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace kartevo
