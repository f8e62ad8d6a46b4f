/*
 * Checks the indented tree layout. SetUp makes five files in data, data/doc and data/img, turns
 * tree indent on and hides the folder label and the file-name header. write() collects data,
 * writes tree.txt and returns its decoded lines, so the tests compare the branch marks and
 * prefixes drawn in front of the names.
 */
#include <gtest/gtest.h>

#include "support/harness.h"

namespace kartevo {
namespace {

using Lines = std::vector<std::string>;

class TreeLayoutTest : public ::testing::Test {
  protected:
    void SetUp() override {
        t.file("data/a.txt", std::string(100, 'a'));
        t.file("data/b.txt", std::string(2048, 'b'));
        t.file("data/doc/c.txt", std::string(512, 'c'));
        t.file("data/doc/d.txt", std::string(1536, 'd'));
        t.file("data/img/e.png", std::string(30000, 'e'));
        t.folder("out");
        h.settings().treeIndent = 1;
        h.settings().hideTargetFolderLabel = 1;
        h.settings().hideFileNameHeader = 1;
    }

    Lines write() {
        h.collect({t / "data"});
        EXPECT_EQ(h.write(t / "out/tree.txt"), WriteResult::Written);
        return test::splitLines(test::toUtf8(test::readUtf16File(t / "out/tree.txt")));
    }

    test::TempFolder t;
    test::Harness h;
};

TEST_F(TreeLayoutTest, WorkedExample) {
    // └ marks the last entry of a folder and ├ the others, and under the last folder, img, a
    // full-width space stands where the bar would continue; 34,196 is 100 + 2,048 + 512 + 1,536 +
    // 30,000.
    EXPECT_EQ(write(), (Lines{
                           "data",
                           " ├ a.txt                                    100Byte",
                           " ├ b.txt                                  2,048Byte",
                           " ├ doc",
                           " │  ├ c.txt                                512Byte",
                           " │  └ d.txt                              1,536Byte",
                           " └ img",
                           " 　  └ e.png                             30,000Byte",
                           "総ファイル数 5 個                         34,196Byte",
                       }));
}

TEST_F(TreeLayoutTest, FileNameHeadingsTakeALinePrefix) {
    h.settings().hideFileNameHeader = 0;
    const Lines lines = write();
    // Each of the three folders gets a header line, which adds three to the nine lines, and
    // headers inside the tree carry the " │ " prefix.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[1], "ファイル名                                      Byte");
    EXPECT_EQ(lines[5], " │ ファイル名                                  Byte");
    EXPECT_EQ(lines[9], " │ ファイル名                                  Byte");
}

TEST_F(TreeLayoutTest, PerFolderTotalsCloseEachBlock) {
    h.settings().perFolderTotals = 1;
    // 2,148 is a.txt plus b.txt, and 2,048 is c.txt plus d.txt.
    const Lines lines = write();
    // A total inside the list takes the prefix of the block that follows it.
    EXPECT_EQ(lines[3], " │ ファイル数 2 個" + std::string(24, ' ') + "2,148Byte");
    EXPECT_EQ(lines[7], " │ ファイル数 2 個                        2,048Byte");
    EXPECT_EQ(lines[10], " │ ファイル数 1 個                       30,000Byte");
}

// The same entries give the same tree in every list of a process.
TEST_F(TreeLayoutTest, SecondListDrawsTheSameTree) {
    // write() collects again, so the second list comes from a fresh collection of the same files.
    const Lines first = write();
    EXPECT_EQ(write(), first);
}

}  // namespace
}  // namespace kartevo
