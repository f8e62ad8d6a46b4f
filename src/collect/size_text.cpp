#include "collect/size_text.h"

#include <cstdio>
#include <string>

namespace kartevo {

namespace {

// The two-decimal text of a scaled value. The list cuts the decimals (the value is reduced
// by just under half a hundredth before the usual rounding); the information page rounds.
std::string twoDecimals(double value, bool cut) {
    if (cut) {
        value -= 0.004999999888241291;
        if (value < 0) value = 0;
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.2f", value);
    return buffer;
}

std::u16string group(const std::string& digits, const std::string& tail) {
    std::u16string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out.push_back(u',');
        out.push_back(static_cast<char16_t>(digits[i]));
    }
    for (char c : tail) out.push_back(static_cast<char16_t>(c));
    return out;
}

std::u16string format(uint64_t value, const SizeOptions& o, bool cut) {
    std::string digits = std::to_string(value);
    std::string tail;
    auto scaled = [&](double x, const char* unit) {
        const std::string text = twoDecimals(x, cut);
        digits = text.substr(0, text.size() - 3);
        tail = text.substr(text.size() - 3) + unit;
    };
    if (o.inKB) scaled(static_cast<double>(value) / 1024, "K");
    if (o.inMB) scaled(static_cast<double>(value) / 1048576, "M");
    if (o.automatic) {
        double x = static_cast<double>(value);
        int n = 0;
        for (int i = 0; i < 4 && x > 1024; ++i) {
            x /= 1024;
            ++n;
        }
        if (x >= 1000) {
            x /= 1024;
            ++n;
        }
        if (n == 0) {
            digits = std::to_string(value);
            tail.clear();
        } else {
            // From 1000 tebibytes on there is no larger unit: such values stay in T.
            static const char* const kUnits[] = {"", "K", "M", "G", "T"};
            if (n > 4) {
                x *= 1024;
                n = 4;
            }
            scaled(x, kUnits[n]);
        }
    }
    return group(digits, tail);
}

}  // namespace

std::u16string FormatSize(uint64_t value, const SizeOptions& options, uint64_t* runningTotal) {
    if (runningTotal) *runningTotal += value;
    return format(value, options, true);
}

std::u16string FormatInfoSize(uint64_t value, const SizeOptions& options) {
    return format(value, options, false);
}

}  // namespace kartevo
