// The profile index and the operations on profiles: numbers, hidden profiles, damaged files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "platform/file_system.h"
#include "settings/profile_index.h"
#include "settings/startup_load.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

using test::TempFolder;

// Builds one index record as the file holds it: a 4-byte deleted field, then up to 256 UTF-16 name
// units, zero padded, in a string of sizeof(ProfileRecord) bytes, which the size checks below
// expect to be 516 (4 + 256 × 2).
std::string indexRecord(int32_t deleted, std::u16string_view name, bool terminate = true) {
    std::string bytes(sizeof(ProfileRecord), '\0');
    std::memcpy(bytes.data(), &deleted, 4);
    for (size_t i = 0; i < name.size() && i < 256; ++i)
        std::memcpy(bytes.data() + 4 + 2 * i, &name[i], 2);
    // With every unit filled there is no NUL at all; the NameWithoutNul case expects all 256 units
    // back as the name.
    if (!terminate)  // fill every unit: no NUL anywhere
        for (size_t i = name.size(); i < 256; ++i) std::memcpy(bytes.data() + 4 + 2 * i, u"x", 2);
    return bytes;
}

std::vector<int> numbersOf(const std::vector<ProfileRow>& rows) {
    std::vector<int> numbers;
    for (const auto& row : rows) numbers.push_back(row.number);
    return numbers;
}

class ProfileIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        record = std::make_unique<SettingsBlock>();
        // Every test starts from what a first start leaves: the index holding profile 0, named 無題,
        // and profile 0's settings file.
        startupLoad(files, now, u"/prog", *record, state);
    }
    // The index file holds exactly these bytes.
    void writeIndex(const std::string& bytes) {
        test::writeFile(files.profileIndexFileName(), bytes);
    }
    void makeSettings(int profile) {
        // Saves from a copy so the block handed to saveSettings is never the fixture's record.
        auto copy = std::make_unique<SettingsBlock>(*record);
        files.saveSettings(profile, *copy, now);
    }
    std::string indexBytes() const { return test::readFile(files.profileIndexFileName()); }

    TempFolder folder;
    FileSystemPosix fs;
    SettingsFiles files{fs, folder.path()};
    const time_t now = test::localTime(2021, 5, 15, 14, 51, 58);
    std::unique_ptr<SettingsBlock> record;
    AppState state{};
    std::vector<std::u16string> folders{u"/data/a", u"/data/b"};
};

// createProfile numbers after lastProfileNumber, appends a record named 新規 and writes the folder
// list, but does not switch: currentProfile stays 0.
TEST_F(ProfileIndexTest, TwoNewProfilesInARowTakeTheNextNumbersAndAppendRecords) {
    EXPECT_EQ(createProfile(files, state, *record, folders, now), 1);
    EXPECT_EQ(createProfile(files, state, *record, folders, now), 2);
    EXPECT_EQ(state.lastProfileNumber, 2);
    EXPECT_EQ(state.currentProfile, 0);
    EXPECT_EQ(indexBytes(),
              indexRecord(0, u"無題") + indexRecord(0, u"新規") + indexRecord(0, u"新規"));
    const auto rows = ProfileIndex(files).list(state.lastProfileNumber);
    ASSERT_EQ(numbersOf(rows), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rows[2].name, u"新規");
    EXPECT_EQ(rows[2].lastSaved, u"2021.05.15(Sat) 14:51:58");
    EXPECT_EQ(files.loadFolderList(2), folders);
    // The record itself keeps its stamp: only the written copies are stamped.
    EXPECT_EQ(fieldText(record->lastSaved), u"2021.05.15(Sat) 14:51:58");
}

TEST_F(ProfileIndexTest, ANewProfileNeverOverwritesSettingsThatExistAlready) {
    record->sortKey = 3;
    auto other = std::make_unique<SettingsBlock>(*record);
    other->sortKey = 1;
    files.saveSettings(1, *other, now);
    createProfile(files, state, *record, folders, now);
    auto loaded = std::make_unique<SettingsBlock>();
    ASSERT_TRUE(files.loadSettings(1, *loaded));
    EXPECT_EQ(loaded->sortKey, 1);
    EXPECT_TRUE(files.loadFolderList(1).empty());
}

TEST_F(ProfileIndexTest, DeletedNumbersAreNeverHandedOutAgain) {
    createProfile(files, state, *record, folders, now);
    createProfile(files, state, *record, folders, now);
    EXPECT_TRUE(deleteProfile(files, 2));
    EXPECT_FALSE(test::exists(files.settingsFileName(2)));
    EXPECT_TRUE(test::exists(files.folderListFileName(2)));  // the list file stays
    EXPECT_EQ(createProfile(files, state, *record, folders, now), 3);
    EXPECT_EQ(numbersOf(ProfileIndex(files).list(state.lastProfileNumber)),
              (std::vector<int>{0, 1, 3}));
    // Record 2 starts at byte 2 × 516 with its deleted field, now 1; the record stays in the file.
    EXPECT_EQ(indexBytes().substr(2 * 516, 4), std::string("\1\0\0\0", 4));
}

// list drops a profile whose settings file is missing or unreadable, here both by unlinking and by
// a folder in its place.
TEST_F(ProfileIndexTest, AProfileWithoutItsSettingsFileIsNotListed) {
    createProfile(files, state, *record, folders, now);
    ASSERT_EQ(::unlink(files.settingsFileName(1).c_str()), 0);
    EXPECT_EQ(numbersOf(ProfileIndex(files).list(state.lastProfileNumber)), std::vector<int>{0});
    // A settings "file" that cannot be read hides its profile the same way.
    ASSERT_EQ(::mkdir(files.settingsFileName(1).c_str(), 0700), 0);
    EXPECT_EQ(numbersOf(ProfileIndex(files).list(state.lastProfileNumber)), std::vector<int>{0});
}

TEST_F(ProfileIndexTest, RenameRewritesTheRecordInPlace) {
    createProfile(files, state, *record, folders, now);
    ASSERT_TRUE(ProfileIndex(files).writeRecord(1, false, u"仕事"));
    EXPECT_EQ(indexBytes(), indexRecord(0, u"無題") + indexRecord(0, u"仕事"));
    EXPECT_EQ(ProfileIndex(files).name(1), u"仕事");
}

// Without an index, list is empty, yet createProfile still writes the settings file and returns 1,
// and it does not recreate the index.
TEST_F(ProfileIndexTest, WithoutAnIndexFileNothingIsListedAndNoneIsCreated) {
    ASSERT_EQ(::unlink(files.profileIndexFileName().c_str()), 0);
    EXPECT_TRUE(ProfileIndex(files).list(5).empty());
    EXPECT_EQ(createProfile(files, state, *record, folders, now), 1);
    EXPECT_TRUE(test::exists(files.settingsFileName(1)));
    EXPECT_FALSE(test::exists(files.profileIndexFileName()));
}

// Damaged index files: the list is what the file holds, and new numbers stay clear of every
// record.
struct DamagedIndex {
    const char* name;
    std::string bytes;
    int lastProfileNumber;
    std::vector<int> listed;
    std::u16string nameOfZero;
    int nextNumber;
};

class DamagedIndexTest : public ProfileIndexTest,
                         public ::testing::WithParamInterface<DamagedIndex> {};

// Settings files 1 to 3 exist first, so only the damaged index and lastProfileNumber decide the
// listing and the next number.
TEST_P(DamagedIndexTest, ListsWhatItHoldsAndNumbersStayNew) {
    const DamagedIndex& c = GetParam();
    for (int p = 1; p <= 3; ++p) makeSettings(p);
    writeIndex(c.bytes);
    const ProfileIndex index(files);
    EXPECT_EQ(numbersOf(index.list(c.lastProfileNumber)), c.listed);
    EXPECT_EQ(index.name(0), c.nameOfZero);
    // The next number passes both lastProfileNumber and every record: with last number 1 and four
    // records it is 4.
    EXPECT_EQ(index.nextNumber(c.lastProfileNumber), c.nextNumber);
    state.lastProfileNumber = c.lastProfileNumber;
    EXPECT_EQ(createProfile(files, state, *record, folders, now), c.nextNumber);
    // The new record lies at its own number's place.
    EXPECT_EQ(index.name(c.nextNumber), u"新規");
    struct stat st {};
    ASSERT_EQ(::stat(files.profileIndexFileName().c_str(), &st), 0);
    // The new record lands at number × 516, so the file ends right after it; from an empty file
    // and number 4 that is 5 × 516 = 2580 bytes.
    EXPECT_EQ(st.st_size, off_t(c.nextNumber + 1) * 516);
}

// Two whole records, 1032 bytes, that several cases cut or extend.
const std::string kTwo = indexRecord(0, u"無題") + indexRecord(0, u"二");

// Traced cases: six bytes keep the deleted field and one name unit; 600 bytes keep record 0 whole
// and still list 1; only a deleted field of 1 hides a record, not 7; a negative last number lists
// nothing but the next number still clears the two records, giving 2.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedIndexTest,
    ::testing::Values(
        DamagedIndex{"Empty", "", 3, {}, u"", 4},
        DamagedIndex{
            "CutInsideTheFirstName", indexRecord(0, u"無題").substr(0, 6), 3, {0}, u"無", 4},
        DamagedIndex{"CutInsideTheSecondRecord", kTwo.substr(0, 600), 3, {0, 1}, u"無題", 4},
        DamagedIndex{"LongerThanItsProfiles",
                     kTwo + indexRecord(0, u"三") + indexRecord(0, u"四"),
                     1,
                     {0, 1},
                     u"無題",
                     4},
        DamagedIndex{"NameWithoutNul",
                     indexRecord(0, u"ab", false),
                     0,
                     {0},
                     u"ab" + std::u16string(254, u'x'),
                     1},
        DamagedIndex{"DeletedFieldOtherThanOne",
                     indexRecord(7, u"無題") + indexRecord(1, u"消"),
                     1,
                     {0},
                     u"無題",
                     2},
        DamagedIndex{"LastNumberFarAboveTheRecords", kTwo, 1000000, {0, 1}, u"無題", 1000001},
        DamagedIndex{"LastNumberNegative", kTwo, -5, {}, u"無題", 2}),
    [](const auto& p) { return std::string(p.param.name); });

// At INT_MAX no next number exists, so both calls return 0 and the index keeps its single record.
TEST_F(ProfileIndexTest, NumbersUsedUpCreateNothing) {
    state.lastProfileNumber = INT_MAX;
    EXPECT_FALSE(createProfile(files, state, *record, folders, now));
    EXPECT_FALSE(saveAsNewProfile(files, state, *record, folders, u"x", now));
    EXPECT_EQ(state.currentProfile, 0);
    EXPECT_EQ(indexBytes().size(), 516u);
}

// Switching: Yes saves the profile in use first, No discards its changes.
class SwitchTest : public ProfileIndexTest, public ::testing::WithParamInterface<bool> {};

// Profile 1 gets its own folder list; the unsaved sortKey 2 is then written to profile 0 or
// dropped, and either way the record and list become profile 1's.
TEST_P(SwitchTest, LoadsTheOtherProfileAndItsFolders) {
    const bool saveFirst = GetParam();
    createProfile(files, state, *record, {u"/only/in/one"}, now);
    record->sortKey = 2;  // a change not saved yet
    std::vector<std::u16string> kept = folders;
    switchProfile(files, state, *record, kept, 1, saveFirst, now + 60);
    EXPECT_EQ(state.currentProfile, 1);
    EXPECT_EQ(kept, std::vector<std::u16string>{u"/only/in/one"});
    EXPECT_EQ(record->sortKey, 0);
    auto zero = std::make_unique<SettingsBlock>();
    files.loadSettings(0, *zero);
    EXPECT_EQ(zero->sortKey, saveFirst ? 2 : 0);
    // On No, profile 0's folder list was never written, so it loads empty.
    EXPECT_EQ(files.loadFolderList(0), saveFirst ? folders : std::vector<std::u16string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, SwitchTest, ::testing::Values(true, false),
                         [](const auto& p) { return p.param ? "Yes" : "No"; });

// A number without settings still becomes current; the record keeps its values and the folder list
// is emptied.
TEST_F(ProfileIndexTest, SwitchToAProfileWithoutSettingsKeepsTheRecord) {
    record->sortKey = 4;
    std::vector<std::u16string> kept = folders;
    switchProfile(files, state, *record, kept, 7, false, now);
    EXPECT_EQ(state.currentProfile, 7);
    EXPECT_EQ(record->sortKey, 4);
    EXPECT_TRUE(kept.empty());
}

// The stamp comes from the time passed: 14:51:58 plus 5 seconds gives 14:52:03, while profile 0's
// file stays byte for byte.
TEST_F(ProfileIndexTest, SaveAsNewProfileLeavesTheOldOneUnwritten) {
    const std::string before = test::readFile(files.settingsFileName(0));
    record->sortKey = 3;
    EXPECT_EQ(saveAsNewProfile(files, state, *record, folders, u"旅行", now + 5), 1);
    EXPECT_EQ(state.currentProfile, 1);
    EXPECT_EQ(state.lastProfileNumber, 1);
    EXPECT_EQ(test::readFile(files.settingsFileName(0)), before);
    EXPECT_EQ(ProfileIndex(files).name(1), u"旅行");
    EXPECT_EQ(files.loadFolderList(1), folders);
    EXPECT_EQ(fieldText(record->lastSaved), u"2021.05.15(Sat) 14:52:03");
}

TEST_F(ProfileIndexTest, ASettingsFileThatCannotBeWrittenKeepsWhatWasThere) {
    // A folder where the new file would go: the write fails and the old index stays whole.
    ASSERT_EQ(::mkdir(files.settingsFileName(1).c_str(), 0700), 0);
    // The number is still returned although the settings file cannot be written.
    EXPECT_EQ(saveAsNewProfile(files, state, *record, folders, u"x", now), 1);
    EXPECT_TRUE(test::exists(files.settingsFileName(0)));
    EXPECT_EQ(ProfileIndex(files).name(0), u"無題");
}

struct NameCut {
    const char* name;
    std::u16string text;
    size_t limit;
    std::u16string expected;
};

class NameCutTest : public ::testing::TestWithParam<NameCut> {};

// At most limit units are kept, one fewer if the cut would split a surrogate pair: 199 a's and an
// emoji at 200 give 199 a's.
TEST_P(NameCutTest, CutsToTheLimitBetweenCharacters) {
    EXPECT_EQ(cutProfileName(GetParam().text, GetParam().limit), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Names, NameCutTest,
                         ::testing::Values(NameCut{"Short", u"仕事", 200, u"仕事"},
                                           NameCut{"TwoHundredFifty", std::u16string(250, u'名'),
                                                   200, std::u16string(200, u'名')},
                                           NameCut{"RecordLimit", std::u16string(300, u'a'), 255,
                                                   std::u16string(255, u'a')},
                                           NameCut{"SurrogatePairAtTheCut",
                                                   std::u16string(199, u'a') + u"😀", 200,
                                                   std::u16string(199, u'a')}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace kartevo
