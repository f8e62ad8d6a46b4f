/*
 * Checks the CSV list writer end to end. Each test builds files in a temporary folder, collects
 * the work folder through the harness, writes out/list.csv and reads it back as UTF-8 lines. The
 * settings switched on before writeAndRead decide which columns, label rows, totals and rows
 * appear. The expected rows show the quoting, size and date formats.
 */
#include <gtest/gtest.h>

#include "support/harness.h"
#include "writer/csv_list.h"

namespace kartevo {
namespace {

using Lines = std::vector<std::string>;

// The MD5 digest of a.txt (1234 times "a").
const std::string kDigest = "876573313d5f445763258a7c5a4d85a7";

class CsvListTest : public ::testing::Test {
  protected:
    // Every test starts with work/a.txt of 1234 bytes and a fixed local modification time, which
    // give the "1,234Byte" and "2016.07.03(Sun) 09:41:27" cells.
    void SetUp() override {
        t.file("work/a.txt", std::string(1234, 'a'), test::localTime(2016, 7, 3, 9, 41, 27));
        work = t / "work";
        out = t.folder("out") + "/list.csv";
    }

    // Collects, writes and requires the file to end with CR LF. mark starts as true, so the check
    // passes only if readUtf16File sets it to false.
    Lines writeAndRead() {
        h.collect({work});
        EXPECT_EQ(h.write(out), WriteResult::Written);
        bool mark = true;
        const std::string text = test::toUtf8(test::readUtf16File(out, &mark));
        EXPECT_FALSE(mark);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        return test::splitLines(text);
    }

    test::TempFolder t;
    test::Harness h;
    std::string work, out;
};

// With writeTargetFolder at 0, the folder leaves the rows for one label row, padded with empty
// cells to the column count, and file rows carry the bare name. The last row holds the file count
// in its first cell and the sum in the size cell.
TEST_F(CsvListTest, Example) {
    h.settings().writeTargetFolder = 0;
    EXPECT_EQ(writeAndRead(), (Lines{
                                  "\"ターゲットフォルダ：" + work + "\",\"\",\"\"",
                                  "\"ファイル名\",\"サイズByte\",\"日付\"",
                                  "\"a.txt\",\"1,234Byte\",\"2016.07.03(Sun) 09:41:27\"",
                                  "\"総ファイル数 1 個\",\"1,234Byte\",\"\"",
                              }));
}

// With the default settings each name cell holds the full path. A name with quotes and a comma
// stays one quoted cell with every inner quote doubled. Row 2 is checked only for its start
// because its date is the time the test created the file. The total is 1234 + 2 = 1236 bytes.
TEST_F(CsvListTest, FolderInEveryRowAndQuotesDoubled) {
    t.file("work/say \"hi\", ok.txt", "12");
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines, (Lines{
                         "\"ファイル名\",\"サイズByte\",\"日付\"",
                         "\"" + work + "/a.txt\",\"1,234Byte\",\"2016.07.03(Sun) 09:41:27\"",
                         lines[2],
                         "\"総ファイル数 2 個\",\"1,236Byte\",\"\"",
                     }));
    EXPECT_EQ(lines[2].rfind("\"" + work + "/say \"\"hi\"\", ok.txt\",", 0), 0u);
}

// One options row holds the csvFolderAndName, computeMd5 and writeTargetFolder values and the
// expected lines, with the work path written as "{W}".
struct ColumnsCase {
    int folderAndName, md5, writeTargetFolder;
    Lines expected;  // "{W}" stands for the folder
};

class CsvColumns : public CsvListTest, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(CsvColumns, FollowTheOptions) {
    h.settings().csvFolderAndName = GetParam().folderAndName;
    h.settings().computeMd5 = GetParam().md5;
    h.settings().writeTargetFolder = GetParam().writeTargetFolder;
    h.settings().hideTotalCount = 1;
    // The search resumes after the inserted path, so a "{W}" inside the path itself is never
    // replaced again.
    Lines expected = GetParam().expected;
    for (auto& line : expected)
        for (size_t at = 0; (at = line.find("{W}", at)) != std::string::npos; at += work.size())
            line.replace(at, 3, work);
    EXPECT_EQ(writeAndRead(), expected);
}

// The first case gives a separate folder column filled on every row. In the second,
// writeTargetFolder 0 moves the folder into a label row, leaves the folder column empty, and MD5
// adds a last column. In the third, with no folder column, the folder is joined to the name.
// hideTotalCount drops the total row in all three.
INSTANTIATE_TEST_SUITE_P(
    Options, CsvColumns,
    ::testing::Values(ColumnsCase{1,
                                  0,
                                  1,
                                  {"\"フォルダ名\",\"ファイル名\",\"サイズByte\",\"日付\"",
                                   "\"{W}\",\"a.txt\",\"1,234Byte\",\"2016.07.03(Sun) 09:41:27\""}},
                      ColumnsCase{1,
                                  1,
                                  0,
                                  {"\"ターゲットフォルダ：{W}\",\"\",\"\",\"\"",
                                   "\"フォルダ名\",\"ファイル名\",\"サイズByte\",\"日付\",\"MD5\"",
                                   "\"\",\"a.txt\",\"1,234Byte\",\"2016.07.03(Sun) 09:41:27\",\"" +
                                       kDigest + "\""}},
                      ColumnsCase{0,
                                  1,
                                  1,
                                  {"\"ファイル名\",\"サイズByte\",\"日付\",\"MD5\"",
                                   "\"{W}/a.txt\",\"1,234Byte\",\"2016.07.03(Sun) 09:41:27\",\"" +
                                       kDigest + "\""}}));

// totalCountPosition 1 moves the grand total to the top. sizeInKB shows 1234 bytes as "1.20KByte"
// and 5 bytes as "0.00KByte". Each folder opens with a row holding its path and closes with its
// own count and sum. The label rows leave the name cell empty.
TEST_F(CsvListTest, LabelsAndTotalsFillTheFirstColumn) {
    t.file("work/sub/b.txt", "12345");
    h.settings().hideTargetFolderLabel = 1;
    h.settings().perFolderTotals = 1;
    h.settings().csvFolderAndName = 1;
    h.settings().sizeInKB = 1;
    h.settings().totalCountPosition = 1;
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines, (Lines{
                         "\"総ファイル数 2 個\",\"\",\"1.20KByte\",\"\"",
                         "\"" + work + "\",\"\",\"\"",
                         "\"フォルダ名\",\"ファイル名\",\"サイズByte\",\"日付\"",
                         "\"" + work + "\",\"a.txt\",\"1.20KByte\",\"2016.07.03(Sun) 09:41:27\"",
                         "\"ファイル数 1 個\",\"\",\"1.20KByte\",\"\"",
                         "\"" + work + "/sub\",\"\",\"\"",
                         lines[6],
                         "\"ファイル数 1 個\",\"\",\"0.00KByte\",\"\"",
                     }));
}

// outputKindIndex 1 writes one row per folder instead of per file, with that folder's own sum and
// no date. The 1234 bytes of a.txt count only for work, and the 5 bytes of b.txt only for sub.
TEST_F(CsvListTest, FolderNamesOnlyModeShowsEachFoldersOwnSum) {
    t.file("work/sub/b.txt", "12345");
    h.settings().outputKindIndex = 1;
    h.settings().hideTotalCount = 1;
    EXPECT_EQ(writeAndRead(), (Lines{
                                  "\"フォルダ名\",\"サイズByte\",\"日付\"",
                                  "\"" + work + "\",\"1,234Byte\",\"\"",
                                  "\"" + work + "/sub\",\"5Byte\",\"\"",
                              }));
}

// The first write gives a label, a heading, a file row and a total, 4 lines. Appending adds the
// label, file row and total again but no heading, 7 lines in all.
TEST_F(CsvListTest, AppendAddsRowsWithoutHeading) {
    h.settings().writeTargetFolder = 0;
    writeAndRead();
    h.settings().appendToFile = 1;
    const Lines lines = writeAndRead();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], lines[0]);
    EXPECT_EQ(lines[5], lines[2]);
}

// includeEmptyFolders lets "none" open its own block right after work's total: a path row, then a
// count of 0 and a sum of 0Byte, with no file row between.
TEST_F(CsvListTest, EmptyFolderOpensABlockWithoutARow) {
    t.folder("work/none");
    h.settings().includeEmptyFolders = 1;
    h.settings().hideTargetFolderLabel = 1;
    h.settings().perFolderTotals = 1;
    h.settings().hideTotalCount = 1;
    const Lines lines = writeAndRead();
    EXPECT_EQ(lines[3], "\"ファイル数 1 個\",\"1,234Byte\",\"\"");
    EXPECT_EQ(lines[4], "\"" + work + "/none\",\"\",\"\"");
    EXPECT_EQ(lines[5], "\"ファイル数 0 個\",\"0Byte\",\"\"");
    EXPECT_EQ(lines.size(), 6u);
}

// Escape only doubles double quotes. Commas and spaces pass through unchanged.
TEST(CsvEscape, DoublesQuotes) {
    EXPECT_EQ(Escape(u"a\"b\"\""), u"a\"\"b\"\"\"\"");
    EXPECT_EQ(Escape(u"plain, text"), u"plain, text");
}

}  // namespace
}  // namespace kartevo
