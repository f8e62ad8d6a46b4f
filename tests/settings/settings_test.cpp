/*
 * Checks the settings files at byte level: SettingsBlock is stored as a raw image, so tests read
 * fields at fixed file offsets. The fixture gives each test an empty temporary folder and a fixed
 * local time. Tests cover file names per profile, what first and later starts write or force,
 * short, damaged and oversized files, the folder list and app state files, and the reset and
 * display helpers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "platform/file_system.h"
#include "settings/settings_files.h"
#include "settings/startup_load.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

using test::TempFolder;

template <typename T>
T readInt(const std::string& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Stops at the first NUL or after units units, as a fixed text array in the file.
std::u16string readText(const std::string& bytes, size_t offset, size_t units) {
    std::u16string text;
    for (size_t i = 0; i < units; ++i) {
        const auto c = readInt<char16_t>(bytes, offset + 2 * i);
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

class SettingsFilesTest : public ::testing::Test {
  protected:
    TempFolder folder;
    FileSystemPosix fs;
    SettingsFiles files{fs, folder.path()};
    const time_t now = test::localTime(2021, 5, 15, 14, 51, 58);
};

TEST(SettingsBlockImage, FieldsLieAtTheirFileOffsets) {
    auto record = std::make_unique<SettingsBlock>();
    seedSettings(*record, 1234567890);
    record->sortKey = 3;
    record->nameWidth = 77;
    record->totalCountPosition = 1;
    record->noTitleAtStart = 1;
    record->csvFolderAndName = 1;
    setFieldText(record->lastOutputFile, u"/tmp/txt.txt");
    std::string bytes(sizeof(SettingsBlock), '\0');
    // The file is this byte image, so each offset below is where the field lies in saved files.
    std::memcpy(bytes.data(), record.get(), bytes.size());
    EXPECT_EQ(readInt<int32_t>(bytes, 1564), 3);
    EXPECT_EQ(readInt<int32_t>(bytes, 1628), 77);
    EXPECT_EQ(readInt<int32_t>(bytes, 15752), 1);
    EXPECT_EQ(readInt<uint16_t>(bytes, 22616), 1);
    EXPECT_EQ(readInt<int32_t>(bytes, 22704), 1);
    EXPECT_EQ(readInt<int64_t>(bytes, 15936), 1234567890);
    EXPECT_EQ(readInt<int64_t>(bytes, 15960), 1234567890);
    EXPECT_EQ(readText(bytes, 512, 512), u"/tmp/txt.txt");
    EXPECT_EQ(readText(bytes, 11736, 1000), u"<body bgcolor=\"#000000\">");
    EXPECT_EQ(readText(bytes, 13736, 1000), u"<a href=\"%1\">%2</a>");
    EXPECT_EQ(readText(bytes, 15968, 256), u"ターゲットフォルダ：");
    EXPECT_EQ(readText(bytes, 18480, 1000), u"bgcolor=#00FF00");
    EXPECT_EQ(readText(bytes, 1736, 5000),
              u"<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
              u"charset=shift_jis\">\r\n<title>Kartevo出力結果</title>\r\n</head>");
}

TEST(SettingsBlockImage, TextFieldsAreCutToTheirArrays) {
    auto record = std::make_unique<SettingsBlock>();
    seedSettings(*record, 0);
    // 300 units keep 255 and a NUL at element 255.
    setFieldText(record->lastOutputFolder, std::u16string(300, u'x'));
    EXPECT_EQ(fieldText(record->lastOutputFolder).size(), 255u);
    EXPECT_EQ(record->lastOutputFolder[255], 0);
    // The units behind the NUL of a shorter text stay as they were.
    setFieldText(record->lastOutputFolder, u"ab");
    EXPECT_EQ(fieldText(record->lastOutputFolder), u"ab");
    EXPECT_EQ(record->lastOutputFolder[3], u'x');
}

// Profile 0's names carry no number; others put it before .dat, and before the d of the folder
// list.
TEST_F(SettingsFilesTest, FileNamesFollowTheProfileNumber) {
    EXPECT_EQ(files.settingsFileName(0), folder / "kartevou.dat");
    EXPECT_EQ(files.folderListFileName(0), folder / "kartevoud.dat");
    EXPECT_EQ(files.settingsFileName(12), folder / "kartevou12.dat");
    EXPECT_EQ(files.folderListFileName(12), folder / "kartevou12d.dat");
    EXPECT_EQ(files.appStateFileName(), folder / "kartevocu.dat");
    EXPECT_EQ(files.profileIndexFileName(), folder / "kartevopu.dat");
}

TEST_F(SettingsFilesTest, FirstStartCreatesIndexAndSettingsWithFirstRunDefaults) {
    auto record = std::make_unique<SettingsBlock>();
    AppState state{};
    const StartupResult result = startupLoad(files, now, u"/opt/kartevo", *record, state);
    EXPECT_TRUE(result.firstStart);
    // A first start writes only the index and profile 0's settings, no folder list or app state
    // file.
    EXPECT_EQ(test::folderNames(folder.path()),
              (std::vector<std::string>{"kartevopu.dat", "kartevou.dat"}));

    const std::string index = test::readFile(files.profileIndexFileName());
    ASSERT_EQ(index.size(), 516u);
    EXPECT_EQ(readInt<int32_t>(index, 0), 0);
    EXPECT_EQ(readText(index, 4, 256), u"無題");

    const std::string bytes = test::readFile(files.settingsFileName(0));
    ASSERT_EQ(bytes.size(), 22820u);
    EXPECT_EQ(readText(bytes, 22488, 64), u"2021.05.15(Sat) 14:51:58");
    EXPECT_EQ(readText(bytes, 0, 256), u"/opt/kartevo");
    EXPECT_EQ(readText(bytes, 512, 512), u"/opt/kartevo/txt.txt");
    for (size_t offset : {1540, 1544, 1560, 1580})
        EXPECT_EQ(readInt<int32_t>(bytes, offset), 1) << offset;
    EXPECT_EQ(readInt<uint16_t>(bytes, 22616), 1);
    EXPECT_EQ(state.windowLeft, AppState::kNoWindowPlace);
    EXPECT_EQ(state.expanded, 1);
}

// Loading turns confirmOverwrite back to 1 and clears reserved1644 only in memory; the file on
// disk is unchanged.
TEST_F(SettingsFilesTest, LaterStartLoadsWithoutWritingAndForcesTheOverwriteQuestion) {
    auto record = std::make_unique<SettingsBlock>();
    seedSettings(*record, now);
    record->forceConfirmOnStart = 1;
    record->confirmOverwrite = 0;
    record->reserved1644 = 9;
    record->sortKey = 2;
    ASSERT_TRUE(files.saveSettings(0, *record, now));
    ASSERT_TRUE(files.createProfileIndex());
    const std::string before = test::readFile(files.settingsFileName(0));

    AppState state{};
    auto loaded = std::make_unique<SettingsBlock>();
    EXPECT_FALSE(startupLoad(files, now + 100, u"/x", *loaded, state).firstStart);
    EXPECT_EQ(loaded->sortKey, 2);
    EXPECT_EQ(loaded->confirmOverwrite, 1);
    EXPECT_EQ(loaded->reserved1644, 0);
    EXPECT_EQ(test::readFile(files.settingsFileName(0)), before);
}

// The 100 bytes pair into 50 units of 0x4141 in the leading text; element 50 and later fields keep
// their seeded values.
TEST_F(SettingsFilesTest, ShortFileReplacesOnlyTheBytesItHolds) {
    test::writeFile(files.settingsFileName(0), std::string(100, 'A'));
    auto record = std::make_unique<SettingsBlock>();
    seedSettings(*record, now);
    ASSERT_TRUE(files.loadSettings(0, *record));
    EXPECT_EQ(fieldText(record->lastOutputFolder).substr(0, 50), std::u16string(50, u'\x4141'));
    EXPECT_EQ(record->lastOutputFolder[50], 0);
    EXPECT_EQ(fieldText(record->htmlLink), u"<a href=\"%1\">%2</a>");
    EXPECT_EQ(record->rangeEndTime, now);
}

TEST_F(SettingsFilesTest, DamagedFilesNeverCrashTheLoad) {
    std::mt19937 random(7);
    std::string noise(30000, '\0');
    for (auto& c : noise) c = static_cast<char>(random());
    // Empty, 30000 random bytes, and a full 22820-byte image with four extra bytes; a file exists
    // each time, so no first start is reported.
    for (const std::string& content : {std::string(), noise, noise.substr(0, 22820) + "tail"}) {
        test::writeFile(files.settingsFileName(0), content);
        test::writeFile(files.folderListFileName(0), content);
        auto record = std::make_unique<SettingsBlock>();
        AppState state{};
        EXPECT_FALSE(startupLoad(files, now, u"/x", *record, state).firstStart);
        normaliseForDisplay(*record);
        EXPECT_TRUE(record->totalCountPosition == 0 || record->totalCountPosition == 1);
        // The folder list can hold at most one entry per 2048 bytes.
        EXPECT_LE(files.loadFolderList(0).size(), content.size() / 2048);
    }
}

TEST_F(SettingsFilesTest, DamagedStateFileGivesAUsableProfileNumber) {
    AppState garbage{};
    garbage.currentProfile = -5;
    // A 20-byte state file with a negative profile falls back to profile 0, whose settings are
    // written.
    test::writeFile(files.appStateFileName(), std::string(reinterpret_cast<char*>(&garbage), 20));
    auto record = std::make_unique<SettingsBlock>();
    AppState state{};
    startupLoad(files, now, u"/x", *record, state);
    EXPECT_EQ(state.currentProfile, 0);
    EXPECT_TRUE(test::exists(files.settingsFileName(0)));
}

TEST_F(SettingsFilesTest, FolderListRoundTripsAndTrustsNoCount) {
    const std::vector<std::u16string> folders{u"/home/u/写真", u"/mnt/usb",
                                              std::u16string(2000, u'z')};
    ASSERT_TRUE(files.saveFolderList(3, folders));
    // A 4-byte count, then one 2048-byte slot per entry, 1024 units with their NUL, so a 2000-unit
    // path keeps 1023.
    EXPECT_EQ(test::readFile(files.folderListFileName(3)).size(), 4u + 3 * 2048);
    const auto loaded = files.loadFolderList(3);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded[0], folders[0]);
    EXPECT_EQ(loaded[2], std::u16string(1023, u'z'));
    // A count larger than the file holds gives the entries that are there.
    std::string bytes = test::readFile(files.folderListFileName(3));
    // Setting the count's first and fourth bytes makes it huge; only the three slots held are
    // read.
    bytes[0] = '\x7F';
    bytes[3] = '\x7F';
    test::writeFile(files.folderListFileName(3), bytes);
    EXPECT_EQ(files.loadFolderList(3).size(), 3u);
    EXPECT_TRUE(files.loadFolderList(4).empty());
}

TEST_F(SettingsFilesTest, AppStateRoundTripsAndMissingFileKeepsDefaults) {
    AppState state{};
    state.windowLeft = AppState::kNoWindowPlace;
    // A missing file returns false and leaves the passed state untouched.
    EXPECT_FALSE(files.loadAppState(state));
    EXPECT_EQ(state.windowLeft, AppState::kNoWindowPlace);
    state.currentProfile = 4;
    state.savedDrive = 2;
    ASSERT_TRUE(files.saveAppState(state));
    EXPECT_EQ(test::readFile(files.appStateFileName()).size(), 84u);
    AppState loaded{};
    ASSERT_TRUE(files.loadAppState(loaded));
    EXPECT_EQ(loaded.currentProfile, 4);
    EXPECT_EQ(loaded.savedDrive, 2);
}

TEST(SettingsResets, RestoreDefaultsEmptiesTheLastOutput) {
    auto record = std::make_unique<SettingsBlock>();
    seedSettings(*record, 5);
    firstRunDefaults(*record, 5, u"/p");
    record->writeDate = 1;
    // The date is reset to the time passed, 6, while confirmOverwrite stays 1.
    restoreDefaults(*record, 6);
    EXPECT_EQ(fieldText(record->lastOutputFile), u"");
    EXPECT_EQ(fieldText(record->lastOutputFolder), u"");
    EXPECT_EQ(record->writeDate, 0);
    EXPECT_EQ(record->confirmOverwrite, 1);
    EXPECT_EQ(record->rangeStartDate, 6);
}

TEST(SettingsResets, DisplayConversions) {
    auto record = std::make_unique<SettingsBlock>();
    seedSettings(*record, 0);
    record->nameWidth = 0;
    record->totalCountPosition = 7;
    record->reserved1644 = 3;
    normaliseForDisplay(*record);
    EXPECT_EQ(record->nameWidth, 60);
    EXPECT_EQ(record->totalCountPosition, 0);
    EXPECT_EQ(record->reserved1644, 0);
    record->searchDepth = 0;
    // depthLimitOf turns 0 into -1 and passes 2 through.
    EXPECT_EQ(depthLimitOf(*record), -1);
    record->searchDepth = 2;
    EXPECT_EQ(depthLimitOf(*record), 2);
}

}  // namespace
}  // namespace kartevo
