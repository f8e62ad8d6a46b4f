/*
 * Turns UTC times into local wall-clock seconds and prints them as date texts. civilFromWall and
 * wallFromCivil convert between wall seconds and calendar fields through day counts, offsetAt asks
 * localtime_r for a zone offset, and LocalTimeConverter keeps those offsets in fixed tables of day
 * and hour slots. appendDateText splits wall seconds into fields and writes date, weekday and time
 * as UTF-16 characters.
 */
#include "platform/local_time.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kartevo {

namespace {

// Division rounded toward negative infinity, so that times before 1970 and seconds before midnight
// stay in range: C++ gives -3 for -7 / 2, which is lowered to -4 because the remainder is nonzero
// and the signs differ.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March so that the leap day comes last. For 1970-01-01, y becomes
    // 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives day 0.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int64_t& y, int& m, int& d) {
    // The inverse of daysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, so
    // day 1, month 1 and year 369 + 1600 + 1 = 1970.
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

constexpr const char* kWeekdays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

// Pads with zeros to `width` digits; with width 1 a year is written as it is, such as "-5" or
// "12345".
void appendNumber(std::u16string& out, int64_t value, int width) {
    char buffer[32];
    const int n =
        std::snprintf(buffer, sizeof buffer, "%0*lld", width, static_cast<long long>(value));
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char16_t>(buffer[i]));
}

// Only for values 0 to 99; a larger value would give a character beyond '9'.
void appendTwo(std::u16string& out, int value) {
    out.push_back(static_cast<char16_t>(u'0' + value / 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

void appendDate(std::u16string& out, const CivilTime& c) {
    // Four-digit years are written as two pairs, so 2024 becomes "20" and "24"; any other year is
    // written without padding.
    if (c.year >= 1000 && c.year <= 9999) {
        appendTwo(out, static_cast<int>(c.year / 100));
        appendTwo(out, static_cast<int>(c.year % 100));
    } else {
        appendNumber(out, c.year, 1);
    }
    out.push_back(u'.');
    appendTwo(out, c.month);
    out.push_back(u'.');
    appendTwo(out, c.day);
    out.push_back(u'(');
    for (const char* p = kWeekdays[c.weekday]; *p; ++p) out.push_back(static_cast<char16_t>(*p));
    out.push_back(u')');
}

void appendTime(std::u16string& out, const CivilTime& c) {
    out.push_back(u' ');
    appendTwo(out, c.hour);
    out.push_back(u':');
    appendTwo(out, c.minute);
    out.push_back(u':');
    appendTwo(out, c.second);
}

// The zone's offset at `t` (local wall seconds less UTC seconds), as localtime_r has it.
int64_t offsetAt(time_t t, bool& ok) {
    struct tm tm {};
    ok = localtime_r(&t, &tm) != nullptr;
    if (!ok) return 0;
    // The local fields, read back as if they were UTC, give wall seconds, and subtracting t leaves
    // the offset: t = 0 in a zone nine hours east reads 09:00:00 and gives 32400.
    return wallFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                         tm.tm_sec) -
           t;
}

}  // namespace

CivilTime civilFromWall(WallSeconds wall) {
    const int64_t days = floorDiv(wall, 86400);
    // secs lies in 0 to 86399 even for a negative wall, because days is floored: wall -1 gives day
    // -1 at 23:59:59.
    const int64_t secs = wall - days * 86400;
    CivilTime c{};
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    // This is (days + 4) mod 7, floored: day 0 gives 4, Thursday, and day -1 gives 3.
    c.weekday = static_cast<int>(floorDiv(days + 4, 7) * -7 + days + 4);  // 1970-01-01 was Thu
    return c;
}

WallSeconds wallFromCivil(int64_t year, int month, int day, int hour, int minute, int second) {
    return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

WallSeconds LocalTimeConverter::toWall(time_t utc) {
    // Times beyond the years 1 to 9999 (only a damaged settings file holds them) are taken as
    // those limits, so that no arithmetic below can overflow.
    constexpr time_t kFirst = -62135596800;  // 0001-01-01 00:00:00 UTC
    constexpr time_t kLast = 253402300799;   // 9999-12-31 23:59:59 UTC
    utc = utc < kFirst ? kFirst : (utc > kLast ? kLast : utc);
    const int64_t day = floorDiv(utc, 86400);
    // The unsigned cast maps negative days into the table as well. A slot's span starts at
    // INT64_MIN, which matches no real day, so an unused slot never counts as a hit.
    Slot& daySlot = days_[static_cast<uint64_t>(day) % kDaySlots];
    if (daySlot.span == day) return utc + daySlot.offset;
    int64_t offset = 0;
    // On a miss the slot is filled only when the offset holds for the whole UTC day; otherwise the
    // hour table is tried.
    if (steadyOffset(day, 86400, offset)) {
        daySlot = Slot{day, offset};
        return utc + offset;
    }
    const int64_t hour = floorDiv(utc, 3600);
    Slot& hourSlot = hours_[static_cast<uint64_t>(hour) % kHourSlots];
    if (hourSlot.span == hour) return utc + hourSlot.offset;
    if (steadyOffset(hour, 3600, offset)) {
        hourSlot = Slot{hour, offset};
        return utc + offset;
    }
    // The zone changes its offset within this hour: convert this one time on its own.
    bool ok = false;
    return utc + offsetAt(utc, ok);
}

bool LocalTimeConverter::steadyOffset(int64_t span, int64_t length, int64_t& offset) {
    bool ok1 = false, ok2 = false;
    // These are the first and last seconds of the span: span 3 with length 86400 checks seconds
    // 259200 and 345599.
    const int64_t first = offsetAt(static_cast<time_t>(span * length), ok1);
    const int64_t last = offsetAt(static_cast<time_t>(span * length + length - 1), ok2);
    offset = first;
    // A failed localtime_r at either end counts as a change, so nothing is cached for that span.
    return ok1 && ok2 && first == last;
}

void pinLocalTimeZone() {
    constexpr const char* kSystemZone = "/etc/localtime";
    // A TZ that is already set is left alone, and without a readable zone file nothing changes.
    if (std::getenv("TZ") != nullptr || ::access(kSystemZone, R_OK) != 0) return;
    ::setenv("TZ", ":/etc/localtime", 0);
    ::tzset();
}

void appendDateText(std::u16string& out, WallSeconds wall) {
    const CivilTime c = civilFromWall(wall);
    appendDate(out, c);
    appendTime(out, c);
}

std::u16string dateText(WallSeconds wall) {
    std::u16string out;
    appendDateText(out, wall);
    return out;
}

}  // namespace kartevo
