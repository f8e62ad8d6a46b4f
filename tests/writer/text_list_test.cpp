/*
 * Checks the plain text list that Harness writes from collected entries. Each test writes into a
 * temporary folder, reads the file back as UTF-16 and compares its lines. SetUp makes two files of
 * known size and time under work/docs, and writeAndRead runs collect and then write, expects a
 * byte-order mark and splits the decoded text. Tests change settings, job or page fields before
 * writing, and a test that writes twice sees its first file when it appends, merges or confirms an
 * overwrite. The harness's fs, ui and volumes members make writes fail, record questions, messages
 * and answers, and supply disk capacity.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/harness.h"
#include "support/sample_zip.h"

namespace kartevo {
namespace {

using test::Harness;
using test::TempFolder;
using Lines = std::vector<std::string>;

class TextListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // 1234 and 20480 bytes give the 21,714 total that most expected lists show, and the fixed
        // local times feed the date column.
        t.file("work/docs/a.txt", std::string(1234, 'a'), test::localTime(2024, 5, 1, 12, 0, 0));
        // The name has three wide characters of two columns each, so padding counts 10 columns for
        // 報告書.doc, not its byte length.
        t.file("work/docs/報告書.doc", std::string(20480, 'b'),
               test::localTime(2023, 12, 24, 8, 5, 9));
        docs = t / "work/docs";
        out = t / "out/list.txt";
        t.folder("out");
    }

    // Each call collects again, so settings changed between calls apply to the next list; mark is
    // set only when the file starts with the UTF-16 byte-order mark.
    Lines writeAndRead(const std::vector<std::string>& paths) {
        h.collect(paths);
        EXPECT_EQ(h.write(out), WriteResult::Written);
        bool mark = false;
        const std::u16string text = test::readUtf16File(out, &mark);
        EXPECT_TRUE(mark);
        return test::splitLines(test::toUtf8(text));
    }

    TempFolder t;
    Harness h;
    std::string docs, out;
};

// The default layout is a 32-column name field, one space and a 19-column size field, 52 columns
// in all: "a.txt" takes 5 columns plus 27 spaces, then the separator, then 10 spaces right-align
// the 9 characters of "1,234Byte".
TEST_F(TextListTest, WorkedExample) {
    const Lines lines = writeAndRead({docs});
    EXPECT_EQ(lines, (Lines{
                         "-------------------------------- -------------------",
                         "ターゲットフォルダ：" + docs,
                         "ファイル名                                      Byte",
                         "-------------------------------- -------------------",
                         "a.txt                                      1,234Byte",
                         "報告書.doc                                20,480Byte",
                         "-------------------------------- -------------------",
                         "総ファイル数 2 個                         21,714Byte",
                     }));
    // The raw bytes show that the file starts with FF FE (little-endian UTF-16) and that the last
    // line also ends in CR LF.
    const std::string raw = test::readFile(out);
    EXPECT_EQ(raw.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(raw.substr(raw.size() - 4), std::string("\r\0\n\0", 4));
}

TEST_F(TextListTest, ControlCharactersInNamesAreShownAsStandIns) {
    // A line feed in a file or folder name must not break the list's lines.
    const std::string odd = t.folder("work/odd\rfolder");
    // The line feed and the DEL character in the file name are also replaced by U+FFFD, so the
    // list keeps exactly seven lines.
    t.file("work/odd\rfolder/a\nb\x7f.txt", "12");
    const Lines lines = writeAndRead({odd});
    // The carriage return in the folder name shows as U+FFFD in the heading.
    EXPECT_EQ(lines[1], "ターゲットフォルダ：" + t.path() + "/work/odd\uFFFDfolder");
    EXPECT_TRUE(lines[4].starts_with("a\uFFFDb\uFFFD.txt ")) << lines[4];
    EXPECT_TRUE(lines[4].ends_with(" 2Byte")) << lines[4];
    EXPECT_EQ(lines.size(), 7u);
}

TEST_F(TextListTest, DateAndMd5ColumnsWidenTheLines) {
    h.settings().writeDate = 1;
    const Lines lines = writeAndRead({docs});
    // With dates, the rule gains four spaces and 24 dashes, 80 columns in all, and
    // "2024.05.01(Wed) 12:00:00" is 24 characters after a four-space gap.
    EXPECT_EQ(lines[0],
              "-------------------------------- -------------------    ------------------------");
    EXPECT_EQ(lines[2], "ファイル名                                      Byte    日付");
    EXPECT_EQ(lines[4],
              "a.txt                                      1,234Byte    2024.05.01(Wed) 12:00:00");
    h.settings().computeMd5 = 1;
    const Lines withMd5 = writeAndRead({docs});
    EXPECT_EQ(withMd5[2], "ファイル名                                      Byte    日付" +
                              std::string(24, ' ') + "MD5");
    // MD5 adds 36 more columns, four spaces and 32 hex digits, so 52 + 28 + 36 = 116.
    EXPECT_EQ(withMd5[0].size(), 52u + 28 + 36);
}

TEST_F(TextListTest, TotalAtTopPerFolderTotalsAndHiddenHeadings) {
    t.file("work/docs/sub/c.txt", "12345");
    // The grand total moves right under the first rule, and each folder closes with a rule, its
    // count line and another rule. The hide settings leave the bare path as heading and drop the
    // header line together with the rule after it.
    h.settings().totalCountPosition = 1;
    h.settings().perFolderTotals = 1;
    h.settings().hideFileNameHeader = 1;
    h.settings().hideTargetFolderLabel = 1;
    const Lines lines = writeAndRead({docs});
    // 21,719 is 21,714 plus the five bytes of sub/c.txt.
    EXPECT_EQ(lines, (Lines{
                         "-------------------------------- -------------------",
                         "総ファイル数 3 個                         21,719Byte",
                         docs,
                         "a.txt                                      1,234Byte",
                         "報告書.doc                                20,480Byte",
                         "-------------------------------- -------------------",
                         "ファイル数 2 個                           21,714Byte",
                         "-------------------------------- -------------------",
                         docs + "/sub",
                         "c.txt                                          5Byte",
                         "-------------------------------- -------------------",
                         "ファイル数 1 個                                5Byte",
                         "-------------------------------- -------------------",
                     }));
}

TEST_F(TextListTest, NamesOnlyAndRenamedLabel) {
    h.settings().namesOnly = 1;
    h.settings().renameTargetFolder = 1;
    setFieldText(h.settings().targetFolderName, u"場所=");
    // Names only drops the size column, so each rule is 32 dashes and neither header nor total
    // carries a size; the custom label replaces the default heading text.
    const Lines lines = writeAndRead({docs});
    const std::string rule(32, '-');
    EXPECT_EQ(lines, (Lines{rule, "場所=" + docs, "ファイル名", rule, "a.txt", "報告書.doc", rule,
                            "総ファイル数 2 個" + std::string(22, ' ')}));
}

TEST_F(TextListTest, FolderNamesOnlyMode) {
    t.file("work/docs/sub/c.txt", "12345");
    // Kind 1 lists folders only: one bare path per folder, with no header or file lines, while the
    // per-folder and grand counts still count and sum the files.
    h.settings().outputKindIndex = 1;
    h.settings().perFolderTotals = 1;
    const Lines lines = writeAndRead({docs});
    EXPECT_EQ(lines, (Lines{
                         "-------------------------------- -------------------",
                         docs,
                         "ファイル数 2 個                           21,714Byte",
                         "-------------------------------- -------------------",
                         docs + "/sub",
                         "-------------------------------- -------------------",
                         "ファイル数 1 個                                5Byte",
                         "-------------------------------- -------------------",
                         "総ファイル数 3 個                         21,719Byte",
                     }));
}

TEST_F(TextListTest, FolderAndFileNameMode) {
    // Kind 2 puts the folder path in front of each file name and writes no folder heading or
    // header line, so the list has five lines with the files at indexes 1 and 2.
    h.settings().outputKindIndex = 2;
    h.settings().nameWidthEnabled = 1;
    h.settings().nameWidth = 6;
    const Lines lines = writeAndRead({docs});
    ASSERT_EQ(lines.size(), 5u);
    // The name column (12) is padded before the folder is put in front of the name.
    EXPECT_EQ(lines[1], docs + "/a.txt" + std::string(7 + 1 + 10, ' ') + "1,234Byte");
    // 報告書.doc is 10 columns wide, so it gets 2 spaces to reach 12, then the separator and 9 spaces
    // before the 10 characters of "20,480Byte".
    EXPECT_EQ(lines[2], docs + "/報告書.doc" + std::string(2 + 1 + 9, ' ') + "20,480Byte");
}

TEST_F(TextListTest, LineEndsAndBreakTags) {
    h.settings().txtLineBreaks = 1;  // stored inverted: no line breaks
    h.settings().txtBrTags = 1;
    h.collect({docs});
    ASSERT_EQ(h.write(out), WriteResult::Written);
    const std::string text = test::toUtf8(test::readUtf16File(out));
    EXPECT_EQ(text.find("\r\n"), std::string::npos);
    // Without breaks the whole list is one run of text: the 52-character first rule (32 + 1 + 19)
    // is followed at once by the tag, 56 characters in all.
    EXPECT_EQ(text.substr(0, 56), std::string(32, '-') + " -------------------<br>");
    h.settings().txtLineBreaks = 0;
    h.collect({docs});
    ASSERT_EQ(h.write(out), WriteResult::Written);
    // With breaks on, the tag comes after the CR LF, in front of the next line's text.
    EXPECT_NE(test::toUtf8(test::readUtf16File(out)).find("-\r\n<br>ターゲット"),
              std::string::npos);
}

TEST_F(TextListTest, TabsReplaceSpacesOnlyWithAFixedNameWidth) {
    h.settings().padWithTabs = 1;
    // Without a fixed name width, the tab setting leaves the spaces as they are.
    EXPECT_EQ(writeAndRead({docs})[4], "a.txt                                      1,234Byte");
    h.settings().nameWidthEnabled = 1;
    h.settings().nameWidth = 8;
    // With a 16-column name field, the padding after the name becomes five tabs followed by three
    // spaces before the size.
    EXPECT_EQ(writeAndRead({docs})[4], "a.txt\t\t\t\t\t   1,234Byte");
}

TEST_F(TextListTest, WrappedNamesAndTheNarrowerColumn) {
    t.file("work/docs/" + std::string(25, 'n') + ".txt", "1");
    h.settings().lineWidthEnabled = 1;
    h.settings().lineWidth = 30;  // name column 2 * (30 - 20) = 20
    const Lines lines = writeAndRead({docs});
    // The rule shrinks to 20 dashes, and the size field keeps its 19.
    EXPECT_EQ(lines[0], std::string(20, '-') + " -------------------");
    // The 29-column name wraps. Its first 20 columns carry the size, with the separator and 14
    // spaces in front of "1Byte" to fill the 19-column field, and the rest goes alone on the next
    // line.
    const auto first = std::find(lines.begin(), lines.end(),
                                 std::string(20, 'n') + std::string(15, ' ') + "1Byte");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(*(first + 1), "nnnnn.txt");
    // The folder heading is wrapped at the same width.
    EXPECT_EQ(lines[1], "ターゲットフォルダ：");  // exactly 20 columns
}

TEST_F(TextListTest, CapacityLinesWhenRequested) {
    // 5 << 40 bytes is 5 TiB of total space and 3 << 30 is 3 GiB free; sizeAuto prints them as
    // 5.00TByte and 3.00GByte.
    h.volumes.capacityValue = Capacity{uint64_t(5) << 40, uint64_t(3) << 30};
    h.collect({docs});
    h.job.capacityRequested = 1;
    h.job.capacityDrive = "/";
    // Position 1 puts the two capacity lines after the eight list lines, with free space first.
    h.settings().capacityPosition = 1;
    h.settings().sizeAuto = 1;
    ASSERT_EQ(h.write(out), WriteResult::Written);
    const Lines lines = test::splitLines(test::toUtf8(test::readUtf16File(out)));
    ASSERT_EQ(lines.size(), 10u);
    // 空き容量 is 8 columns, and 24 spaces bring it to 32; then the separator and 10 spaces
    // right-align the 9-character size.
    EXPECT_EQ(lines[8], "空き容量" + std::string(24 + 1 + 10, ' ') + "3.00GByte");
    EXPECT_EQ(lines[9], "総容量" + std::string(26 + 1 + 10, ' ') + "5.00TByte");
    // The drive set on the job is the one passed to volumes.
    EXPECT_EQ(h.volumes.askedCapacityOf, "/");
}

TEST_F(TextListTest, AppendAddsAfterTheOldListAndKeepsOneMark) {
    writeAndRead({docs});
    const size_t firstSize = test::readFile(out).size();
    h.settings().appendToFile = 1;
    const Lines lines = writeAndRead({docs});
    // The appended list is as long as the first but without its two-byte mark, so the file keeps
    // one mark at its start.
    EXPECT_EQ(test::readFile(out).size(), 2 * firstSize - 2);
    EXPECT_EQ(lines.size(), 16u);
    // The second list starts at index 8, right after the eight lines of the first.
    EXPECT_EQ(lines[8], lines[0]);
}

TEST_F(TextListTest, AppendToAFileWithoutMarkLeavesItsBytes) {
    test::writeFile(out, "plain text\n");
    h.settings().appendToFile = 1;
    h.collect({docs});
    ASSERT_EQ(h.write(out), WriteResult::Written);
    // A file with no mark keeps its first bytes unchanged at the start.
    EXPECT_EQ(test::readFile(out).substr(0, 11), "plain text\n");
}

TEST_F(TextListTest, MergeReplacesTheLastLineOfTheOldList) {
    writeAndRead({docs});
    h.settings().mergeWithPrevious = 1;
    // The old list keeps everything but its last line, the total. The new list adds only its file
    // lines, a rule and a total, without its own heading block, and that total covers only the new
    // entries.
    const Lines lines = writeAndRead({docs});
    EXPECT_EQ(lines, (Lines{
                         "-------------------------------- -------------------",
                         "ターゲットフォルダ：" + docs,
                         "ファイル名                                      Byte",
                         "-------------------------------- -------------------",
                         "a.txt                                      1,234Byte",
                         "報告書.doc                                20,480Byte",
                         "-------------------------------- -------------------",
                         "a.txt                                      1,234Byte",
                         "報告書.doc                                20,480Byte",
                         "-------------------------------- -------------------",
                         "総ファイル数 2 個                         21,714Byte",
                     }));
}

TEST_F(TextListTest, MergeWithShorterNewLinesLeavesNoOldTail) {
    writeAndRead({docs});
    h.settings().mergeWithPrevious = 1;
    h.settings().namesOnly = 1;
    h.settings().hideTotalCount = 1;
    h.page.wildcard = u"";
    const Lines lines = writeAndRead({docs});
    // The file ends with the new 32-dash rule, and no characters remain from the longer 52-column
    // total line it replaced.
    EXPECT_EQ(lines.back(), std::string(32, '-'));
    EXPECT_EQ(lines.size(), 8u);
}

TEST_F(TextListTest, MergeIntoAnEmptyFileAsksAndWritesNothing) {
    test::writeFile(out, "");
    h.settings().mergeWithPrevious = 1;
    h.collect({docs});
    // An empty file has no last line to replace, so the write asks one question, fails and leaves
    // the file empty.
    EXPECT_EQ(h.write(out), WriteResult::Failed);
    ASSERT_EQ(h.ui.questions.size(), 1u);
    EXPECT_EQ(h.ui.questions[0].caption, "編集できないよ～");
    EXPECT_EQ(h.ui.questions[0].text, out + "\nﾌｧｲﾙが空です。");
    EXPECT_EQ(test::readFile(out), "");
}

TEST_F(TextListTest, FailedRewriteKeepsTheOldListAndSaysSo) {
    test::writeFile(out, "the old list");
    // The harness file system fails once 10 bytes have been written.
    h.fs.failWritesAfterBytes = 10;
    h.collect({docs});
    EXPECT_EQ(h.write(out), WriteResult::Failed);
    EXPECT_EQ(test::readFile(out), "the old list");
    ASSERT_EQ(h.ui.messages.size(), 1u);
    EXPECT_EQ(h.ui.messages[0].caption, "Kartevo書き出しエラー");
    // Only list.txt remains in the folder, so the failed attempt leaves no other file behind.
    EXPECT_EQ(test::folderNames(t / "out"), std::vector<std::string>{"list.txt"});
}

// The parameter picks merging when true and appending when false.
class FailedAddition : public TextListTest, public ::testing::WithParamInterface<bool> {};

// A write that fails halfway through an append or a merge (a full disk) leaves the previous
// list as it was, as a failed rewrite does.
TEST_P(FailedAddition, KeepsThePreviousListWhole) {
    writeAndRead({docs});
    const std::string before = test::readFile(out);
    (GetParam() ? h.settings().mergeWithPrevious : h.settings().appendToFile) = 1;
    h.fs.failWritesAfterBytes = 10;
    h.collect({docs});
    EXPECT_EQ(h.write(out), WriteResult::Failed);
    EXPECT_EQ(test::readFile(out), before);
    EXPECT_EQ(test::folderNames(t / "out"), std::vector<std::string>{"list.txt"});
}

INSTANTIATE_TEST_SUITE_P(AppendOrMerge, FailedAddition, ::testing::Bool());

TEST_F(TextListTest, EntryWithoutADateKeepsItsMd5InTheMd5Column) {
    h.settings().writeDate = 1;
    h.settings().computeMd5 = 1;
    const Lines dated = writeAndRead({docs});
    h.collect({docs});
    // kNoDate marks the first entry as undated before the second write.
    h.job.entries[0].date = ListEntry::kNoDate;  // a file that could not be examined
    ASSERT_EQ(h.write(out), WriteResult::Written);
    const Lines lines = test::splitLines(test::toUtf8(test::readUtf16File(out)));
    ASSERT_EQ(lines[4].substr(0, 5), "a.txt");
    // The undated line blanks the 28-column date field and the four-space gap (columns 52 to 83),
    // so its MD5 still starts at 84, and the second file's line is unchanged.
    EXPECT_EQ(lines[4], dated[4].substr(0, 52) + std::string(32, ' ') + dated[4].substr(84));
    EXPECT_EQ(lines[5], dated[5]);
}

TEST_F(TextListTest, AppendToAMissingFileFails) {
    h.settings().appendToFile = 1;
    h.collect({docs});
    // Appending needs an existing file: with none, the write fails and creates nothing.
    EXPECT_EQ(h.write(out), WriteResult::Failed);
    EXPECT_FALSE(test::exists(out));
}

TEST_F(TextListTest, OverwriteQuestionDecidesAndIsAskedForAppendToo) {
    test::writeFile(out, "old");
    h.settings().confirmOverwrite = 1;
    h.collect({docs});
    // With no answers queued, the question counts as no, so nothing is written and the old bytes
    // stay.
    EXPECT_EQ(h.write(out), WriteResult::NotWritten);
    ASSERT_EQ(h.ui.questions.size(), 1u);
    EXPECT_EQ(h.ui.questions[0].caption, "上書きしちゃうよ？");
    EXPECT_EQ(h.ui.questions[0].text, out + "\nﾌｧｲﾙはすでに存在しています。上書きしますか？");
    EXPECT_EQ(test::readFile(out), "old");
    // A queued yes lets the same write go ahead.
    h.ui.answers = {true};
    EXPECT_EQ(h.write(out), WriteResult::Written);
    EXPECT_NE(test::readFile(out), "old");
}

TEST_F(TextListTest, HugeWidthsFromSettingsAreHeldToALimit) {
    h.settings().nameWidthEnabled = 1;
    h.settings().nameWidth = 2000000000;
    h.settings().lineWidth = -5;
    const Lines lines = writeAndRead({docs});
    // A width of two billion is cut down far enough to keep the first line under 10,000
    // characters.
    EXPECT_LE(lines[0].size(), 10000u);
    h.settings().nameWidth = -7;
    // With a negative width the name gets no padding, which leaves the separator and the 10 spaces
    // that right-align "1,234Byte" in the 19-column size field: 11 spaces.
    EXPECT_EQ(writeAndRead({docs})[4], "a.txt" + std::string(11, ' ') + "1,234Byte");
}

TEST_F(TextListTest, EndingsChooseTheFormatWithCase) {
    h.collect({docs});
    // An upper-case .CSV ending still gives the marked text list; only the lower-case ending picks
    // the other format, which writes no such mark.
    ASSERT_EQ(h.write(t / "out/list.CSV"), WriteResult::Written);
    bool mark = false;
    test::readUtf16File(t / "out/list.CSV", &mark);
    EXPECT_TRUE(mark);  // a text list
    ASSERT_EQ(h.write(t / "out/list.csv"), WriteResult::Written);
    test::readUtf16File(t / "out/list.csv", &mark);
    EXPECT_FALSE(mark);
}

TEST_F(TextListTest, EmptyFolderEntryOpensABlockWithoutFileLines) {
    t.folder("work/docs/none");
    h.settings().includeEmptyFolders = 1;
    h.settings().perFolderTotals = 1;
    // After docs' nine lines, the empty folder's block has its heading, header and rule, then at
    // once the closing rule and a zero count; the grand total still counts two files.
    const Lines lines = writeAndRead({docs});
    EXPECT_EQ(lines[9], "ターゲットフォルダ：" + docs + "/none");
    EXPECT_EQ(lines[12], "-------------------------------- -------------------");
    EXPECT_EQ(lines[13], "ファイル数 0 個                                0Byte");
    EXPECT_EQ(lines.back(), "総ファイル数 2 個                         21,714Byte");
}

TEST_F(TextListTest, ArchiveMembersWidenTheSizeColumn) {
    t.file("d/a.zip", test::kZip);
    t.file("d/z.txt", "12345");
    h.settings().expandArchives = 1;
    h.settings().writeDate = 1;
    // Only folder d is collected, not the fixture's docs.
    h.collect({t / "d"});
    ASSERT_EQ(h.write(t.folder("out") + "/list.txt"), WriteResult::Written);
    const auto lines = test::splitLines(test::toUtf8(test::readUtf16File(t / "out/list.txt")));
    // Name column: 2 x (17 + 2) for "a.zip (dir/b.bin)"; size column 23 wide.
    EXPECT_EQ(lines[0],
              std::string(38, '-') + " ---------------------------    ------------------------");
    // "a.zip (a.txt)" is 13 columns, padded by 25 to the 38-column name field; the separator and 4
    // spaces then right-align the 23-character size text in the 27-column field.
    EXPECT_EQ(lines[5], "a.zip (a.txt)" + std::string(25 + 1 + 4, ' ') +
                            "23(43.4%[Deflated])Byte    2020.05.06(Wed) 07:08:10");
}

}  // namespace
}  // namespace kartevo
