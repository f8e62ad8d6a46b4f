/*
 * Tests the sort keys and name filters used when collecting. ExplorerKey tables show how a name is
 * folded into a comparison key. SortEntries runs on small ListEntry vectors whose names are views
 * into one shared TextPool, so the entries stay valid after the helpers return. SortEntries takes
 * the first and the last index of its range, both included. matchesWildcard, PassesCharFilter and
 * folderOrderLess each get a table or a few direct checks.
 */
#include <gtest/gtest.h>

#include "collect/explorer_key.h"
#include "collect/name_filters.h"
#include "collect/sorting.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

struct KeyCase {
    std::u16string name;
    std::u16string key;
};

class ExplorerKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ExplorerKeyTable, FoldsKanaAndNumbers) {
    EXPECT_EQ(ExplorerKey(GetParam().name), GetParam().key);
}

// Katakana, half-width or full-width, become hiragana and lose their voiced and semi-voiced marks
// (ガイド becomes かいと), while precomposed hiragana keep them. A separate mark after う is dropped, and
// small kana become large. ASCII is lower-cased. Each digit run is padded to nine digits or capped
// at 2147483647. A name starting with a digit, "-" or "～" gets two, one or three leading spaces.
INSTANTIATE_TEST_SUITE_P(
    Names, ExplorerKeyTable,
    ::testing::Values(KeyCase{u"ｶﾞｲﾄﾞ", u"かいと"}, KeyCase{u"ガイド", u"かいと"},
                      KeyCase{u"がいど", u"がいど"}, KeyCase{u"ヴ", u"う"}, KeyCase{u"う゛", u"う"},
                      KeyCase{u"ﾊﾟﾝ", u"はん"},
                      KeyCase{u"ｱﾞ", u"あﾞ"},  // a mark after any other letter stays
                      KeyCase{u"ｰ", u"ー"}, KeyCase{u"ァッ", u"あつ"},
                      KeyCase{u"ABC.Txt", u"abc.txt"}, KeyCase{u"a9", u"a000000009"},
                      KeyCase{u"a10", u"a000000010"}, KeyCase{u"007", u"  000000007"},
                      KeyCase{u"7", u"  000000007"}, KeyCase{u"99999999999x", u"  2147483647x"},
                      KeyCase{u"-a", u" -a"}, KeyCase{u"～z", u"   ～z"}, KeyCase{u"", u""}));

// The texts of the entries made below; they live as long as the tests.
TextPool& testTexts() {
    // Static, so the pool outlives every entry made in any test here; nothing in this file empties
    // it, so the 200000 names of the large test stay in it too.
    static TextPool pool;
    return pool;
}

// The name is a view into testTexts; explorerKey is left unset here and filled by the callers that
// need it.
ListEntry entry(std::u16string_view name, int64_t size = 0, WallSeconds date = 0) {
    ListEntry e;
    e.name = testTexts().add(name);
    e.size = size;
    e.date = date;
    return e;
}

std::vector<std::string> namesOf(const std::vector<ListEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(test::toUtf8(e.name));
    return names;
}

struct SortCase {
    // Cast to SortKey as it stands, so a value with no named enumerator, such as 7, is tried too.
    int32_t key;  // as the settings file holds it
    bool descending;
    std::vector<std::string> expected;
};

class SortEntriesTable : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortEntriesTable, OrdersByTheChosenKey) {
    // Two entries of size 10 and two dated 100, so the rows also show how ties are broken.
    std::vector<ListEntry> entries{entry(u"b.TXT", 10, 300), entry(u"A.doc", 10, 100),
                                   entry(u"c", 5, 200), entry(u"a.tar.gz", 20, 100)};
    // Keys are stored in the same pool as the names, so their views stay valid while SortEntries
    // runs.
    for (auto& e : entries) e.explorerKey = testTexts().add(ExplorerKey(e.name));
    // The last index 3 is included, so all four entries are sorted.
    SortEntries(entries, 0, 3,
                SortOrder{static_cast<SortKey>(GetParam().key), GetParam().descending});
    EXPECT_EQ(namesOf(entries), GetParam().expected);
}

// Key 0 orders by name ignoring case ("A.doc" before "a.tar.gz"). Key 1 orders by size and key 2
// by date, with ties falling back to name ascending; descending flips the tie order too ("b.TXT"
// before "A.doc"). Key 4 gives the same order as key 0 for these names. The unknown key 7 leaves
// the input order untouched.
INSTANTIATE_TEST_SUITE_P(
    Keys, SortEntriesTable,
    ::testing::Values(SortCase{0, false, {"A.doc", "a.tar.gz", "b.TXT", "c"}},
                      SortCase{0, true, {"c", "b.TXT", "a.tar.gz", "A.doc"}},
                      SortCase{1, false, {"c", "A.doc", "b.TXT", "a.tar.gz"}},
                      SortCase{1, true, {"a.tar.gz", "b.TXT", "A.doc", "c"}},
                      SortCase{2, false, {"A.doc", "a.tar.gz", "c", "b.TXT"}},
                      SortCase{3, false, {"c", "A.doc", "a.tar.gz", "b.TXT"}},  // no dot: " "
                      SortCase{4, false, {"A.doc", "a.tar.gz", "b.TXT", "c"}},
                      SortCase{7, false, {"b.TXT", "A.doc", "c", "a.tar.gz"}}));  // unknown key

// startsFolder belongs to the position, not the entry: after "z" moves from index 0 to 2, the mark
// is still at index 0 and index 2 has none.
TEST(SortEntries, FolderMarkStaysWithThePosition) {
    std::vector<ListEntry> entries{entry(u"z"), entry(u"y"), entry(u"x")};
    entries[0].startsFolder = 1;
    SortEntries(entries, 0, 2, SortOrder{SortKey::Name, false});
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"x", "y", "z"}));
    EXPECT_EQ(entries[0].startsFolder, 1);
    EXPECT_EQ(entries[2].startsFolder, 0);
}

// Each call leaves the vector alone: a one-entry range, a range whose last index precedes its
// first, and a last index past the end.
TEST(SortEntries, RangesOfOneOrNoneAndOutsideTheSequenceAreLeftAlone) {
    std::vector<ListEntry> entries{entry(u"b"), entry(u"a")};
    SortEntries(entries, 1, 1, SortOrder{});
    SortEntries(entries, 1, 0, SortOrder{});
    SortEntries(entries, 0, 5, SortOrder{});
    EXPECT_EQ(namesOf(entries), (std::vector<std::string>{"b", "a"}));
}

// Many equal keys sorted descending: the sort finishes (no quadratic time) and is complete.
TEST(SortEntries, ManyEqualKeysDescending) {
    std::vector<std::u16string> names;
    // Distinct names, so only the sizes tie: all but one entry are 42 bytes.
    for (int i = 0; i < 200000; ++i) names.push_back(u"f" + test::toUtf16(std::to_string(i)));
    std::vector<ListEntry> entries;
    for (const auto& n : names) entries.push_back(entry(n, 42));
    entries.push_back(entry(u"big", 43));
    // The range is inclusive, so the last index is size - 1.
    SortEntries(entries, 0, static_cast<ptrdiff_t>(entries.size()) - 1,
                SortOrder{SortKey::Size, true});
    EXPECT_EQ(test::toUtf8(entries.front().name), "big");
    EXPECT_EQ(entries.back().size, 42);
}

struct WildcardCase {
    std::u16string pattern;
    std::u16string name;
    bool matches;
};

class WildcardTable : public ::testing::TestWithParam<WildcardCase> {};

TEST_P(WildcardTable, Matches) {
    EXPECT_EQ(matchesWildcard(GetParam().pattern, GetParam().name), GetParam().matches);
}

// "*.*" also matches names with no dot or starting with one, and an empty pattern matches nothing.
// Letters match regardless of case, and the whole name must match, so "a.txt.bak" fails "*.txt".
// "?" stands for exactly one character, "data.*" matches "data" with nothing after the dot, and
// "*a*b" needs a name ending in b.
INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardTable,
    ::testing::Values(WildcardCase{u"*.*", u"README", true}, WildcardCase{u"*.*", u".hidden", true},
                      WildcardCase{u"", u"a.txt", false}, WildcardCase{u"*.txt", u"A.TXT", true},
                      WildcardCase{u"*.txt", u"a.txt.bak", false},
                      WildcardCase{u"?.txt", u"ab.txt", false},
                      WildcardCase{u"a?c*", u"abcdef", true},
                      WildcardCase{u"報告*", u"報告書.doc", true},
                      WildcardCase{u"data.*", u"data", true}, WildcardCase{u"*a*b", u"xaxxb", true},
                      WildcardCase{u"*a*b", u"xaxxbc", false}));

struct CharFilterCase {
    std::u16string text;
    int mode;
    std::u16string name;
    int passes;
};

class CharFilterTable : public ::testing::TestWithParam<CharFilterCase> {};

TEST_P(CharFilterTable, KeepsOrDropsMatchingNames) {
    // Defaults come from seedSettings; only the filter fields are changed after that.
    auto s = std::make_unique<SettingsBlock>();
    seedSettings(*s, 0);
    s->charFilterEnabled = 1;
    s->charFilterMode = GetParam().mode;
    setFieldText(s->charFilterText, GetParam().text);
    EXPECT_EQ(PassesCharFilter(*s, GetParam().name), GetParam().passes);
}

// The text is split at "/". Mode 1 drops names containing any piece, and mode 0 keeps only such
// names, ignoring case ("x.TMP" contains "tmp"). An empty text has no pieces, so mode 0 drops
// every name and mode 1 keeps every name. An empty piece inside a text, as in "a//b" or "/q",
// matches any name.
INSTANTIATE_TEST_SUITE_P(Filters, CharFilterTable,
                         ::testing::Values(CharFilterCase{u"tmp/bak", 1, u"x.TMP", 0},
                                           CharFilterCase{u"tmp/bak", 1, u"x.txt", 1},
                                           CharFilterCase{u"tmp/bak", 0, u"old.Bak", 1},
                                           CharFilterCase{u"tmp/bak", 0, u"x.txt", 0},
                                           CharFilterCase{u"", 0, u"x.txt", 0},
                                           CharFilterCase{u"", 1, u"x.txt", 1},
                                           CharFilterCase{u"a//b", 0, u"zzz", 1},
                                           CharFilterCase{u"/q", 0, u"zzz", 1}));

TEST(FolderOrder, UpperCasesAsciiAndKeepsEqualNamesApart) {
    EXPECT_TRUE(folderOrderLess(u"B", u"_a"));  // 'B' < '_' < 'a' once upper-cased
    // Names equal once upper-cased are ordered by their original code units, so "A.txt" comes
    // first and the reverse check is false.
    EXPECT_TRUE(folderOrderLess(u"A.txt", u"a.txt"));
    EXPECT_FALSE(folderOrderLess(u"a.txt", u"A.txt"));
    // A prefix comes before the longer name.
    EXPECT_TRUE(folderOrderLess(u"ab", u"abc"));
}

}  // namespace
}  // namespace kartevo
