/*
 * Applies the resets to a SettingsBlock and makes its small value conversions. seedSettings zeroes
 * the whole record and sets the HTML texts, the label and the date range. restoreDefaults seeds
 * the record, then sets the shared options and empty output paths. firstRunDefaults only sets
 * fields over what the record already holds, which startupLoad seeds first. lastSavedText makes
 * the stamp that saveSettings writes.
 */
#include "settings/settings_block.h"

#include <cstring>

#include "platform/local_time.h"

namespace kartevo {

namespace {

constexpr char16_t kSeedHtmlHeader[] =
    u"<head>\r\n"
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">\r\n"
    u"<title>Kartevo出力結果</title>\r\n"
    u"</head>";

// The option values that both firstRunDefaults and restoreDefaults set.
void setCommonResetValues(SettingsBlock& r) {
    r.noTitleAtStart = 1;
    r.appendToFile = 0;
    r.confirmOverwrite = 1;
    r.writeTargetFolder = 1;
    r.mergeWithPrevious = 0;
    r.recurseToDepth = 1;
    r.omitVolumeName = 1;
}

}  // namespace

void seedSettings(SettingsBlock& r, time_t now) {
    std::memset(&r, 0, sizeof r);
    setFieldText(r.htmlHeader, kSeedHtmlHeader);
    setFieldText(r.htmlBody, u"<body bgcolor=\"#000000\">");
    setFieldText(r.htmlLink, u"<a href=\"%1\">%2</a>");
    setFieldText(r.targetFolderName, u"ターゲットフォルダ：");
    setFieldText(r.htmlFolderTd, u"bgcolor=#00FF00");
    r.rangeStartDate = now;
    r.rangeStartTime = now;
    r.rangeEndDate = now;
    r.rangeEndTime = now;
}

void firstRunDefaults(SettingsBlock& r, time_t /*now*/, std::u16string_view programFolder) {
    setCommonResetValues(r);
    setFieldText(r.lastOutputFolder, programFolder);
    std::u16string file(programFolder);
    // A folder "/app" gives "/app/txt.txt"; an empty folder gives "/txt.txt".
    if (file.empty() || file.back() != u'/') file += u'/';
    file += u"txt.txt";
    setFieldText(r.lastOutputFile, file);
}

void restoreDefaults(SettingsBlock& r, time_t now) {
    seedSettings(r, now);
    setCommonResetValues(r);
    setFieldText(r.lastOutputFolder, u"");
    setFieldText(r.lastOutputFile, u"");
}

void normaliseForDisplay(SettingsBlock& r) {
    if (r.nameWidth == 0) r.nameWidth = 60;
    // Anything other than 0 or 1 becomes 0, which the inverted field reads as bottom.
    if (r.totalCountPosition != 0 && r.totalCountPosition != 1) r.totalCountPosition = 0;
    r.reserved1644 = 0;
}

int depthLimitOf(const SettingsBlock& r) {
    // 0 becomes -1 (all levels); any other value, -1 included, passes through unchanged.
    return r.searchDepth == 0 ? -1 : r.searchDepth;
}

std::u16string lastSavedText(time_t now) {
    struct tm tm {};
    if (localtime_r(&now, &tm) == nullptr) return u"9999.99.99(ZZZ)";
    const WallSeconds wall = wallFromCivil(tm.tm_year + 1900LL, tm.tm_mon + 1, tm.tm_mday,
                                           tm.tm_hour, tm.tm_min, tm.tm_sec);
    return dateText(wall);
}

}  // namespace kartevo
