// End-to-end tests: the built kartevo, copied into a temporary program folder, run on real
// folders with the environment a person's shell would give it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "platform/file_system.h"
#include "platform/instance_lock.h"
#include "settings/settings_files.h"
#include "support/test_support.h"

namespace kartevo {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using Lines = std::vector<std::string>;

// Copies the built program into its own folder, since its settings files are made next to it.
// runtime is where the instance lock goes, and start is the working folder that relative paths are
// resolved from.
class KartevoProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        program = t.folder("prog") + "/kartevo";
        fs::copy_file(KARTEVO_BINARY, program);
        runtime = t.folder("run");
        start = t.folder("start");
    }

    // A fixed time zone keeps date texts repeatable, and the empty display variables make the
    // program run as without a desktop.
    test::RunResult run(const std::vector<std::string>& args, const std::string& in = "") {
        return test::runProgram(
            program, args,
            {"XDG_RUNTIME_DIR=" + runtime, "TZ=Asia/Tokyo", "DISPLAY=", "WAYLAND_DISPLAY="},
            in.empty() ? start : in);
    }

    // Settings of profile p in the program folder, changed by `edit`.
    void writeSettings(int profile, const std::function<void(SettingsBlock&)>& edit) {
        FileSystemPosix posix;
        // Settings are saved through the same SettingsFiles class the program uses, on the real
        // file system.
        SettingsFiles files(posix, t / "prog");
        auto record = std::make_unique<SettingsBlock>();
        seedSettings(*record, 0);
        // First-start defaults for the program folder, before the test's changes are applied.
        firstRunDefaults(*record, 0, test::toUtf16(t / "prog"));
        edit(*record);
        ASSERT_TRUE(files.saveSettings(profile, *record, 0));
        // The index is created once; later calls keep it.
        if (!files.profileIndexExists()) files.createProfileIndex();
    }

    Lines listLines(const std::string& path) {
        // Lists are written as UTF-16; they are read back and split into UTF-8 lines.
        return test::splitLines(test::toUtf8(test::readUtf16File(path)));
    }

    TempFolder t;
    std::string program, runtime, start;
};

std::string utf16le(const std::string& utf8) {
    const std::u16string text = test::toUtf16(utf8);
    // Copies the raw bytes of each UTF-16 code unit, two per unit, in the host's byte order.
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2);
}

TEST_F(KartevoProgram, WorkedExampleByteForByteOnAFirstStart) {
    t.file("start/work/docs/a.txt", std::string(1234, 'a'));
    t.file("start/work/docs/報告書.doc", std::string(20480, 'b'));
    t.folder("start/out");
    // "-O" with its value as a separate argument and "/F:" written with a slash are both accepted.
    const auto r = run({"-O", "out", "/F:list.txt", "work/docs"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string docs = start + "/work/docs";
    // A UTF-16LE byte-order mark, then each line ending in CRLF.
    std::string expected = "\xFF\xFE";
    // The layout is a separator, the target folder, a header and a separator, then one line per
    // file, a separator and the total: 1234 + 20480 = 21714.
    for (const std::string& line :
         {std::string("-------------------------------- -------------------"),
          "ターゲットフォルダ：" + docs,
          std::string("ファイル名                                      Byte"),
          std::string("-------------------------------- -------------------"),
          std::string("a.txt                                      1,234Byte"),
          std::string("報告書.doc                                20,480Byte"),
          std::string("-------------------------------- -------------------"),
          std::string("総ファイル数 2 個                         21,714Byte")})
        expected += utf16le(line + "\r\n");
    EXPECT_TRUE(test::sameList(test::readFile(start + "/out/list.txt"), expected,
                               test::ListEncoding::Utf16));
    // A first start creates the profile index and the settings file, nothing else.
    EXPECT_EQ(test::folderNames(t / "prog"), (Lines{"kartevo", "kartevopu.dat", "kartevou.dat"}));
    EXPECT_EQ(test::readFile(t / "prog/kartevou.dat").size(), 22820u);
}

TEST_F(KartevoProgram, LaterRunsRewriteNoSettingsFile) {
    t.file("start/d/f.txt", "x");
    ASSERT_EQ(run({"-O:.", "-F:a.txt", "d"}).status, 0);
    const std::string settings = test::readFile(t / "prog/kartevou.dat");
    struct stat before {};
    ::stat((t / "prog/kartevou.dat").c_str(), &before);
    ::sleep(1);
    // A second has passed, so any rewrite would change the modification time in whole seconds.
    ASSERT_EQ(run({"-O:.", "-F:b.txt", "d"}).status, 0);
    struct stat after {};
    ::stat((t / "prog/kartevou.dat").c_str(), &after);
    EXPECT_EQ(test::readFile(t / "prog/kartevou.dat"), settings);
    EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
    EXPECT_FALSE(test::exists(t / "prog/kartevocu.dat"));
}

TEST_F(KartevoProgram, WithoutOutputNamesTheListGoesToTheLastListFile) {
    t.file("start/d/f.txt", "x");
    const auto r = run({"d"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Index 4 is the first file line, after the four header lines of the worked example.
    EXPECT_EQ(listLines(t / "prog/txt.txt")[4],
              "f.txt                                          1Byte");
}

TEST_F(KartevoProgram, UsageText) {
    const auto r = run({"-?", "d"});
    EXPECT_EQ(r.status, 0);
    // Usage goes to standard output with status 0, even though a folder is also given.
    EXPECT_EQ(r.out,
              "kartevo\nUsage:\nkartevo [/O:出力フォルダ名] [/F:出力ファイル名] "
              "[/H:htmlで吐く場合付ける] リストするフォルダ\n"
              "※出力フォルダはすでに存在するフォルダ名を指定してください。新規には作りません\n");
}

TEST_F(KartevoProgram, SecondInstanceIsRefused) {
    // The test holds the same lock file the program tries to take.
    LockFlock held(runtime + "/kartevo.lock");
    ASSERT_TRUE(held.tryAcquire());
    t.file("start/d/f.txt", "x");
    const auto r = run({"-O:.", "-F:a.txt", "d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("すでにKartevoが起動してます。"), std::string::npos);
    // The run is refused before any list is written.
    EXPECT_FALSE(test::exists(start + "/a.txt"));
}

TEST_F(KartevoProgram, ALockFileThatCannotBeUsedIsNoSecondInstance) {
    // Another user's link in the lock's place: the user's own folder takes the lock instead.
    t.file("elsewhere", "keep");
    // The lock's path is a link to another file.
    ASSERT_EQ(::symlink((t / "elsewhere").c_str(), (runtime + "/kartevo.lock").c_str()), 0);
    t.folder("home");
    t.file("start/d/f.txt", "x");
    // HOME is set so that the fallback lock folder lies in the temporary tree.
    const auto r = test::runProgram(program, {"-O:.", "-F:a.txt", "d"},
                                    {"XDG_RUNTIME_DIR=" + runtime, "HOME=" + (t / "home"),
                                     "TZ=Asia/Tokyo", "DISPLAY=", "WAYLAND_DISPLAY="},
                                    start);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("すでにKartevoが起動してます。"), std::string::npos);
    EXPECT_TRUE(test::exists(start + "/a.txt"));
    // The lock is made under HOME/.cache instead, and the link's target keeps its text.
    EXPECT_TRUE(test::exists(t / "home/.cache/kartevo/kartevo.lock"));
    EXPECT_EQ(test::readFile(t / "elsewhere"), "keep");
}

TEST_F(KartevoProgram, MissingPathIsReportedAndTheOthersListed) {
    t.file("start/d/f.txt", "x");
    const auto r = run({"-O:.", "-F:a.txt", "nothing-here", "d"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(start + "/nothing-here"), std::string::npos);
    EXPECT_EQ(listLines(start + "/a.txt")[4],
              "f.txt                                          1Byte");
}

TEST_F(KartevoProgram, OverwriteQuestionWithoutATerminalIsAnsweredNo) {
    t.file("start/d/f.txt", "x");
    t.file("start/a.txt", "keep me");
    // Default settings ask before overwriting. Without a terminal the answer is no, the old file
    // stays, and the status is still 0.
    const auto r = run({"-O:.", "-F:a.txt", "d"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("上書きしますか"), std::string::npos);
    EXPECT_EQ(test::readFile(start + "/a.txt"), "keep me");
}

TEST_F(KartevoProgram, ListThatCannotBeWrittenEndsWithStatusOne) {
    // The question is turned off so that the write itself is tried.
    writeSettings(0, [](SettingsBlock& s) { s.confirmOverwrite = 0; });
    t.file("start/d/f.txt", "x");
    // A folder in the list file's place makes the write fail.
    t.folder("start/taken.txt");
    const auto r = run({"-O:.", "-F:taken.txt", "d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Kartevo書き出しエラー"), std::string::npos);
    // No -F, so the default list name is used, but the output folder does not exist.
    const auto missing = run({"-O:no-such-folder", "d"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("出力フォルダが見つかりません"), std::string::npos);
}

TEST_F(KartevoProgram, FailedRewriteKeepsTheOldList) {
    if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
    writeSettings(0, [](SettingsBlock& s) { s.confirmOverwrite = 0; });
    // 200 file lines make the list larger than the 4096-byte limit.
    for (int i = 0; i < 200; ++i) t.file("start/d/file" + std::to_string(i) + ".txt", "x");
    t.file("start/list.txt", "the old list");
    // Writes beyond 4 KB fail; the process ignores the signal and sees the error.
    ::signal(SIGXFSZ, SIG_IGN);
    // An ignored signal stays ignored across exec, so the program gets a write error instead of
    // being ended.
    const auto r = test::runProgram("/usr/bin/prlimit",
                                    {"--fsize=4096", "--", program, "-O:.", "-F:list.txt", "d"},
                                    {"XDG_RUNTIME_DIR=" + runtime}, start);
    ::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(test::readFile(start + "/list.txt"), "the old list");
    // Nothing else is left beside the old list.
    EXPECT_EQ(test::folderNames(start), (Lines{"d", "list.txt"}));
}

TEST_F(KartevoProgram, FileSizeLimitIsAWriteFailureWithAMessage) {
    if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "prlimit is not installed";
    writeSettings(0, [](SettingsBlock& s) { s.confirmOverwrite = 0; });
    for (int i = 0; i < 200; ++i) t.file("start/d/file" + std::to_string(i) + ".txt", "x");
    t.file("start/list.txt", "the old list");
    // The signal of the limit keeps its default action: it would end the program unasked.
    const auto r = test::runProgram("/usr/bin/prlimit",
                                    {"--fsize=4096", "--", program, "-O:.", "-F:list.txt", "d"},
                                    {"XDG_RUNTIME_DIR=" + runtime}, start);
    // Even with the signal's default action, the limit is reported as a write error.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Kartevo書き出しエラー"), std::string::npos) << r.err;
    EXPECT_EQ(test::readFile(start + "/list.txt"), "the old list");
}

TEST_F(KartevoProgram, FifoAsListFileOrSettingsFileNeverBlocks) {
    writeSettings(0, [](SettingsBlock& s) { s.confirmOverwrite = 0; });
    t.file("start/d/f.txt", "x");
    // A FIFO with no reader sits in the list file's place.
    ASSERT_EQ(::mkfifo((start + "/f.txt").c_str(), 0600), 0);
    const auto r = run({"-O:.", "-F:f.txt", "d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Kartevo書き出しエラー"), std::string::npos) << r.err;
    // Refused before the overwrite question too: a FIFO is no list to overwrite.
    writeSettings(0, [](SettingsBlock& s) { s.confirmOverwrite = 1; });
    const auto asked = run({"-O:.", "-F:f.txt", "d"});
    EXPECT_EQ(asked.status, 1);
    // With the question on, the run still ends without asking.
    EXPECT_EQ(asked.err.find("上書きしちゃうよ？"), std::string::npos) << asked.err;
    // Settings files that are FIFOs are unreadable: the run goes on with first-start settings.
    for (const char* name : {"kartevou.dat", "kartevocu.dat", "kartevopu.dat"}) {
        // Each settings file is replaced by a FIFO of the same name.
        fs::remove(t / ("prog/" + std::string(name)));
        ASSERT_EQ(::mkfifo((t / ("prog/" + std::string(name))).c_str(), 0600), 0);
    }
    const auto started = run({"-O:.", "-F:list.txt", "d"});
    EXPECT_EQ(started.status, 0) << started.err;
    EXPECT_TRUE(test::exists(start + "/list.txt"));
}

TEST_F(KartevoProgram, ProfileNumberAppliesToThisRunOnly) {
    writeSettings(0, [](SettingsBlock& s) { s.confirmOverwrite = 0; });
    writeSettings(3, [](SettingsBlock& s) {
        s.confirmOverwrite = 0;
        // namesOnly leaves just the name on each file line.
        s.namesOnly = 1;
    });
    t.file("start/d/f.txt", "x");
    const std::string base = test::readFile(t / "prog/kartevou.dat");
    ASSERT_EQ(run({"/P:3", "-O:.", "-F:p3.txt", "d"}).status, 0);
    EXPECT_EQ(listLines(start + "/p3.txt")[4], "f.txt");
    // A profile without a settings file leaves the settings in use.
    ASSERT_EQ(run({"/P:7", "-O:.", "-F:p7.txt", "d"}).status, 0);
    // Profile 7 has no file, so the line keeps its size column.
    EXPECT_EQ(listLines(start + "/p7.txt")[4],
              "f.txt                                          1Byte");
    // The profile number is not written back to the default settings file.
    EXPECT_EQ(test::readFile(t / "prog/kartevou.dat"), base);
}

TEST_F(KartevoProgram, SwitchesThatNeedWindowsEndWithAMessage) {
    t.file("start/d/f.txt", "x");
    // -S needs a desktop: with a path given, the run ends with status 1 and a message.
    const auto r = run({"-S", "d"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("デスクトップ画面でのみ使えます"), std::string::npos);
    EXPECT_EQ(run({"-S"}).status, 0);  // no paths: no list is made
}

// A bare -P without a display asks on the terminal; without one nothing is chosen.
TEST_F(KartevoProgram, BareProfileSwitchWithoutATerminalChoosesNothing) {
    t.file("start/d/f.txt", "x");
    const auto r = run({"-P", "d"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("プロファイルが選ばれませんでした"), std::string::npos) << r.err;
    EXPECT_FALSE(test::exists(t / "prog/txt.txt"));  // no list was made
}

TEST_F(KartevoProgram, CsvExampleByteForByte) {
    writeSettings(0, [](SettingsBlock& s) { s.writeTargetFolder = 0; });
    // The fourth argument sets the file's modification time, shown in local time in the date
    // column.
    t.file("start/work/a.txt", std::string(1234, 'a'), test::localTime(2016, 7, 3, 9, 41, 27));
    ASSERT_EQ(run({"-O:.", "-F:list.csv", "work"}).status, 0);
    // Every field is quoted, three to a row, with CRLF endings.
    EXPECT_TRUE(test::sameList(test::readFile(start + "/list.csv"),
                               utf16le("\"ターゲットフォルダ：" + start +
                                       "/work\",\"\",\"\"\r\n"
                                       "\"ファイル名\",\"サイズByte\",\"日付\"\r\n"
                                       "\"a.txt\",\"1,234Byte\",\"2016.07.03(Sun) 09:41:27\"\r\n"
                                       "\"総ファイル数 1 個\",\"1,234Byte\",\"\"\r\n"),
                               test::ListEncoding::Utf16));
}

TEST_F(KartevoProgram, HtmlExampleByteForByte) {
    t.file("start/work/a.txt", std::string(1234, 'a'));
    // The .html name selects the HTML form; its text is checked as CP932 bytes with no byte-order
    // mark.
    ASSERT_EQ(run({"-O:.", "-F:list.html", "work"}).status, 0);
    std::string expected;
    for (const std::string& line :
         {std::string("<html>"),
          std::string(
              "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">"
              "<title>Kartevo\x8f\x6f\x97\xcd\x8c\x8b\x89\xca</title></head>"),
          std::string("<body bgcolor=\"#000000\">"),
          std::string("<table border=\"1\" bgcolor=\"#FFFFFF\" bordercolordark=\"#808080\" "
                      "bordercolorlight=\"#C0C0C0\">"),
          std::string("<tr>"),
          "<td colspan=\"2\" "
          "bgcolor=#00FF00>\x83\x5e\x81\x5b\x83\x51\x83\x62\x83\x67\x83\x74\x83\x48"
          "\x83\x8b\x83\x5f\x81\x46" +
              start + "/work</td>",
          std::string("</tr>"), std::string("<tr>"),
          std::string(
              "<td>\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc</td><td align=right>\x83\x54\x83\x43"
              "\x83\x59"
              "Byte</td>"),
          std::string("</tr>"), std::string("<tr>"),
          std::string("<td>a.txt</td><td align=right>1,234Byte</td>"), std::string("</tr>"),
          std::string("<tr>"),
          std::string("<td>\x91\x8d\x83\x74\x83\x40\x83\x43\x83\x8b\x90\x94 1 \x8c\xc2</td>"
                      "<td align=right>1,234Byte</td>"),
          std::string("</tr>"), std::string("</table></body></html>")})
        expected += line + "\r\n";
    EXPECT_TRUE(
        test::sameList(test::readFile(start + "/list.html"), expected, test::ListEncoding::Cp932));
}

TEST_F(KartevoProgram, TreeExampleByteForByte) {
    writeSettings(0, [](SettingsBlock& s) {
        s.treeIndent = 1;
        s.hideTargetFolderLabel = 1;
        s.hideFileNameHeader = 1;
    });
    t.file("start/data/a.txt", std::string(100, 'a'));
    t.file("start/data/b.txt", std::string(2048, 'b'));
    t.file("start/data/doc/c.txt", std::string(512, 'c'));
    t.file("start/data/doc/d.txt", std::string(1536, 'd'));
    t.file("start/data/img/e.png", std::string(30000, 'e'));
    ASSERT_EQ(run({"-O:.", "-F:tree.txt", "data"}).status, 0);
    std::string expected = "\xFF\xFE";
    // A child line starts with ├, and the last in its folder with └. Lines under a folder that has
    // later siblings carry │; those under the last folder carry a full-width space. Total: 100 +
    // 2048 + 512 + 1536 + 30000 = 34196.
    for (const char* line : {"data", " ├ a.txt                                    100Byte",
                             " ├ b.txt                                  2,048Byte", " ├ doc",
                             " │  ├ c.txt                                512Byte",
                             " │  └ d.txt                              1,536Byte", " └ img",
                             " 　  └ e.png                             30,000Byte",
                             "総ファイル数 5 個                         34,196Byte"})
        expected += utf16le(std::string(line) + "\r\n");
    EXPECT_TRUE(
        test::sameList(test::readFile(start + "/tree.txt"), expected, test::ListEncoding::Utf16));
}

TEST_F(KartevoProgram, DateRangeOfTheDropCountsBackFromNow) {
    writeSettings(0, [](SettingsBlock& s) {
        s.confirmOverwrite = 0;
        s.dropDateRangeEnabled = 1;
        // The drop's range runs back two days from the time of the run.
        s.dropDateRangeDays = 2;
    });
    // An hour old, so inside; the next file is three days old, so outside.
    t.file("start/d/new.txt", "x", std::time(nullptr) - 3600);
    t.file("start/d/old.txt", "x", std::time(nullptr) - 3 * 86400);
    ASSERT_EQ(run({"-O:.", "-F:a.txt", "d"}).status, 0);
    const Lines lines = listLines(start + "/a.txt");
    // Four header lines, one file line, a separator and the total make seven lines.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[4], "new.txt                                        1Byte");
}

TEST_F(KartevoProgram, FifosSocketsAndLinkLoopsInAWalkedFolder) {
    t.file("start/d/f.txt", "x");
    ASSERT_EQ(::mkfifo((start + "/d/pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("..", (start + "/d/up").c_str()), 0);
    // Two links pointing at each other; following them would never end.
    ASSERT_EQ(::symlink("loop2", (start + "/d/loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", (start + "/d/loop2").c_str()), 0);
    const auto r = run({"-O:.", "-F:a.txt", "d"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Lines lines = listLines(start + "/a.txt");
    // f.txt (1 byte), the FIFO (0), and three links of their own sizes (2, 5, 5).
    EXPECT_EQ(lines.back(), "総ファイル数 5 個" + std::string(15 + 1 + 13, ' ') + "13Byte");
}

// -O names the folder the list goes to exactly as given, whatever its length or bytes; an
// empty -O means the folder used last.
struct OutputFolderCase {
    const char* label;
    std::string folder;  // relative to the start folder; empty: the -O value is empty
};

class OutputFolder : public KartevoProgram,
                     public ::testing::WithParamInterface<OutputFolderCase> {};

TEST_P(OutputFolder, ListLandsInTheNamedFolder) {
    t.file("start/d/f.txt", "x");
    const std::string folder = GetParam().folder;
    std::string where = t / "prog";  // the folder used last on a first start
    // A named folder is created first, since -O never creates one.
    if (!folder.empty()) where = t.folder("start/" + folder);
    const auto r = run({"-O:" + folder, "-F:a.txt", "d"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(test::exists(where + "/a.txt")) << GetParam().label;
    EXPECT_EQ(listLines(where + "/a.txt")[4],
              "f.txt                                          1Byte");
}

// Rows are named by index because gtest names allow only letters, digits and underscores, and the
// labels hold spaces.
INSTANTIATE_TEST_SUITE_P(Cases, OutputFolder,
                         ::testing::Values(OutputFolderCase{"longer than the settings field",
                                                            std::string(200, 'a') + "/" +
                                                                std::string(200, 'b')},
                                           OutputFolderCase{"not UTF-8", "caf\xE9"},
                                           OutputFolderCase{"empty value", ""}),
                         [](const auto& param) { return std::to_string(param.index); });

TEST_F(KartevoProgram, ClipboardListGoesToStandardOutputWithoutADisplay) {
    writeSettings(0, [](SettingsBlock& s) { s.saveToClipboard = 1; });
    t.file("start/d/f.txt", "x");
    // Without a display, the clipboard list goes to standard output.
    const auto r = run({"d"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Lines lines = test::splitLines(r.out);
    // Seven lines, as in the file form for one file.
    ASSERT_EQ(lines.size(), 7u) << r.out;
    EXPECT_EQ(lines[4], "f.txt                                          1Byte");
    EXPECT_FALSE(r.out.starts_with("\xEF\xBB\xBF"));  // no byte-order mark
    // No list file is written as well.
    EXPECT_FALSE(test::exists(t / "prog/txt.txt"));
}

}  // namespace
}  // namespace kartevo
