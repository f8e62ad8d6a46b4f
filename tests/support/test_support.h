#pragma once
// Helpers shared by the tests of every layer: temporary folders with real files, list files
// read back as text and compared line by line, and a program runner.
#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kartevo::test {

// A fresh folder under $TMPDIR (or /tmp), removed with its content at the end of the test.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

    // Creates the file (and its folders) with `size` bytes of content or the given text,
    // dated `mtime` when that is not 0.
    std::string file(const std::string& relative, const std::string& content = "",
                     time_t mtime = 0) const;
    std::string sparseFile(const std::string& relative, off_t size, time_t mtime = 0) const;
    std::string folder(const std::string& relative) const;

  private:
    std::string path_;
};

void setMtime(const std::string& path, time_t mtime);
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& content);
bool exists(const std::string& path);
// The names in a folder (without "." and ".."), sorted.
std::vector<std::string> folderNames(const std::string& path);

// A UTF-16LE file as text; `hadMark` tells whether it started with FF FE (which is removed).
std::u16string readUtf16File(const std::string& path, bool* hadMark = nullptr);
std::string toUtf8(std::u16string_view text);
std::u16string toUtf16(std::string_view text);

// The lines of a text, split at CR LF.
std::vector<std::string> splitLines(const std::string& text);

// A time of day in the test's time zone (the tests run with TZ=Asia/Tokyo).
time_t localTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

// Compares a list file's bytes with the expected bytes. On a difference both are decoded
// (UTF-16LE with or without a byte-order mark, or CP932 for HTML pages) and the differing
// lines are shown, instead of two walls of raw bytes.
enum class ListEncoding { Utf16, Cp932 };
::testing::AssertionResult sameList(const std::string& actual, const std::string& expected,
                                    ListEncoding encoding);
std::string decodeCp932(const std::string& bytes);

// Runs a program with arguments and environment additions (each replacing an inherited value
// of the same name); returns its exit status and what it wrote to standard output and
// standard error. Standard input is /dev/null.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment = {},
                     const std::string& workingFolder = "");

}  // namespace kartevo::test
