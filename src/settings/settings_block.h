#pragma once
// The options record of the profile in use. Its memory image is the settings file, so the
// layout (offsets, sizes, little-endian, UTF-16 texts) is a file format.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace kartevo {

static_assert(std::endian::native == std::endian::little,
              "the settings files are the little-endian memory image of the records");

// The meaning of the record's numbered choices. The fields stay int32 (the record's image is
// the file format); these name their values where the code reads them. A damaged file may
// hold other values, which match none of the names.
enum class SortKey : int32_t {
    Name = 0,
    Size = 1,
    Date = 2,
    Extension = 3,
    ExplorerCompatible = 4
};
enum class OutputKind : int32_t {
    FoldersAndFiles = 0,    // "通常": folder headings and file lines
    FoldersOnly = 1,        // "フォルダ名のみ": one line per folder
    FolderWithFileName = 2  // "フォルダ名\ファイル名": file lines carrying their folder
};

#pragma pack(push, 4)
struct SettingsBlock {
    char16_t lastOutputFolder[256];
    char16_t lastOutputFile[512];
    int32_t appendToFile;
    int32_t confirmOverwrite;
    int32_t writeTargetFolder;
    int32_t mergeWithPrevious;
    int32_t writeDate;
    int32_t includeHidden;
    int32_t recurseToDepth;
    int32_t sortKey;  // SortKey
    int32_t sortDescending;
    int32_t ignoreFolderHierarchy;
    int32_t perFolderTotals;
    int32_t omitVolumeName;
    int32_t omitFolderName;
    int32_t forceConfirmOnStart;
    int32_t translucentWindow;
    int32_t sizeInKB;
    int32_t sizeInMB;
    int32_t sizeAuto;
    int32_t htmlLinks;
    int32_t namesOnly;
    int32_t relativePaths;
    int32_t openAfterSave;
    int32_t nameWidthEnabled;
    int32_t nameWidth;
    int32_t padWithTabs;
    int32_t tabWidth8;
    int32_t htmlBackColor;  // 0xRRGGBB
    int32_t reserved1644;   // always 0 after a load or an apply
    int32_t dateRangeEnabled;
    int32_t searchDepth;      // -1 or 0: all levels
    int32_t outputKindIndex;  // OutputKind
    int32_t notTopmost;
    int32_t hideTargetFolderLabel;
    int32_t hideFileNameHeader;
    int32_t hideTotalCount;
    int32_t renameTargetFolder;
    int32_t treeIndent;
    int32_t includeEmptyFolders;
    int32_t completeRootName;
    int32_t charFilterEnabled;
    int32_t charFilterMode;  // 0 keep matching names, 1 drop them
    int32_t txtLineBreaks;   // stored inverted: 0 = lines end with CR LF
    int32_t txtBrTags;
    int32_t dropDateRangeDays;
    int32_t dropDateRangeEnabled;
    int32_t expandArchives;
    int32_t saveToClipboard;
    int32_t preferLastExtension;
    int32_t computeMd5;
    int32_t capacityEnabled;
    char16_t htmlHeader[5000];
    char16_t htmlBody[1000];
    char16_t htmlLink[1000];
    int32_t htmlHeaderEnabled;
    int32_t htmlBodyEnabled;
    int32_t htmlLinkEnabled;
    int32_t capacityPosition;    // 0 top, 1 bottom
    int32_t totalCountPosition;  // stored inverted: 1 top, 0 bottom
    uint8_t reserved15756[180];
    int64_t rangeStartDate;
    int64_t rangeStartTime;
    int64_t rangeEndDate;
    int64_t rangeEndTime;
    char16_t targetFolderName[256];
    char16_t charFilterText[1000];
    char16_t htmlFolderTd[1000];
    int32_t htmlFolderTdEnabled;
    char16_t htmlFileTd[1000];
    int32_t htmlFileTdEnabled;
    char16_t lastSaved[64];
    uint16_t noTitleAtStart;
    uint8_t reserved22618[2];
    int32_t lineWidthEnabled;
    int32_t lineWidth;
    int32_t includeIntermediateFolders;
    uint8_t reserved22632[68];
    int32_t resolveShortcuts;
    int32_t csvFolderAndName;
    uint8_t reserved22708[112];

    bool lineBreaksOn() const { return txtLineBreaks == 0; }
    bool totalAtTop() const { return totalCountPosition == 1; }
    bool capacityAtTop() const { return capacityPosition == 0; }
    bool capacityAtBottom() const { return capacityPosition == 1; }
    SortKey sortKeyChoice() const { return static_cast<SortKey>(sortKey); }
    OutputKind outputKind() const { return static_cast<OutputKind>(outputKindIndex); }
};

// The installation-wide state record, file "kartevocu.dat".
struct AppState {
    int32_t currentProfile;
    int32_t lastProfileNumber;
    int32_t confirmSaveOnChange;
    uint8_t reserved12[36];
    int32_t windowLeft;  // kNoWindowPlace: no saved place
    int32_t windowTop;
    int32_t windowWidth;
    int32_t windowHeight;
    int32_t expanded;
    int32_t saveTabPosition;
    int32_t saveDrivePosition;
    int32_t savedTab;
    int32_t savedDrive;

    static constexpr int32_t kNoWindowPlace = -99999;
};

// One record of the profile index "kartevopu.dat"; profile p lies at offset p * 516.
struct ProfileRecord {
    int32_t deleted;  // 1 = deleted; any other value is live
    char16_t name[256];
};
#pragma pack(pop)

static_assert(sizeof(SettingsBlock) == 22820);
static_assert(offsetof(SettingsBlock, appendToFile) == 1536);
static_assert(offsetof(SettingsBlock, capacityEnabled) == 1732);
static_assert(offsetof(SettingsBlock, htmlHeader) == 1736);
static_assert(offsetof(SettingsBlock, htmlBody) == 11736);
static_assert(offsetof(SettingsBlock, htmlLink) == 13736);
static_assert(offsetof(SettingsBlock, totalCountPosition) == 15752);
static_assert(offsetof(SettingsBlock, rangeStartDate) == 15936);
static_assert(offsetof(SettingsBlock, targetFolderName) == 15968);
static_assert(offsetof(SettingsBlock, charFilterText) == 16480);
static_assert(offsetof(SettingsBlock, htmlFolderTd) == 18480);
static_assert(offsetof(SettingsBlock, htmlFolderTdEnabled) == 20480);
static_assert(offsetof(SettingsBlock, htmlFileTd) == 20484);
static_assert(offsetof(SettingsBlock, htmlFileTdEnabled) == 22484);
static_assert(offsetof(SettingsBlock, lastSaved) == 22488);
static_assert(offsetof(SettingsBlock, noTitleAtStart) == 22616);
static_assert(offsetof(SettingsBlock, lineWidthEnabled) == 22620);
static_assert(offsetof(SettingsBlock, includeIntermediateFolders) == 22628);
static_assert(offsetof(SettingsBlock, resolveShortcuts) == 22700);
static_assert(offsetof(SettingsBlock, csvFolderAndName) == 22704);
static_assert(sizeof(AppState) == 84);
static_assert(offsetof(AppState, windowLeft) == 48);
static_assert(offsetof(AppState, savedDrive) == 80);
static_assert(sizeof(ProfileRecord) == 516);

// Text fields: NUL-terminated UTF-16 in a fixed array. Reading stops at the first NUL (or the
// end of the array); writing cuts to the array less one unit and leaves the units behind the
// NUL as they were.
template <size_t N>
std::u16string_view fieldText(const char16_t (&field)[N]) {
    size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return std::u16string_view(field, n);
}

template <size_t N>
void setFieldText(char16_t (&field)[N], std::u16string_view text) {
    const size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (size_t i = 0; i < n; ++i) field[i] = text[i];
    field[n] = 0;
}

// The three resets. `now` is stored in the four date-range fields.
void seedSettings(SettingsBlock& record, time_t now);
void firstRunDefaults(SettingsBlock& record, time_t now, std::u16string_view programFolder);
void restoreDefaults(SettingsBlock& record, time_t now);

// The value conversions made whenever the record is shown or applied.
void normaliseForDisplay(SettingsBlock& record);

// The folder levels the walker descends: -1 for all (searchDepth 0 counts as -1).
int depthLimitOf(const SettingsBlock& record);

// "2021.05.15(Sat) 14:51:58" of `now` in local time, "9999.99.99(ZZZ)" when it cannot be made.
std::u16string lastSavedText(time_t now);

}  // namespace kartevo
