/*
 * Implements the test helpers: temporary folders torn down even after a test locked parts of them,
 * small file readers and writers, UTF-16 and CP932 conversion, and the list comparison. sameList
 * goes through decodeList and splitLines, so a failing comparison prints decoded lines, not raw
 * bytes. runProgram is runProcess with default options apart from the environment and working
 * folder.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/code_page.h"
#include "platform/utf.h"
#include "support/process_runner.h"

namespace kartevo::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X in place and creates
    // the folder.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kartevo-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // Folders a test made unreadable are opened up again so that they can be removed.
    for (auto it = fs::recursive_directory_iterator(
             path_, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // The chmod runs before increment descends into the folder, so a nested folder with mode
        // 000 is opened before the walk enters it; symlinks are skipped so a target outside the
        // folder is not changed. The error_code overloads keep the destructor from throwing.
        if (it->is_directory(ec) && !it->is_symlink(ec)) ::chmod(it->path().c_str(), 0755);
    }
    ::chmod(path_.c_str(), 0755);
    fs::remove_all(path_, ec);
}

std::string TempFolder::file(const std::string& relative, const std::string& content,
                             time_t mtime) const {
    const std::string full = path_ + "/" + relative;
    fs::create_directories(fs::path(full).parent_path());
    writeFile(full, content);
    // A zero mtime keeps the time of writing, so the epoch itself cannot be set here.
    if (mtime) setMtime(full, mtime);
    return full;
}

std::string TempFolder::sparseFile(const std::string& relative, off_t size, time_t mtime) const {
    const std::string full = file(relative);
    // truncate grows the empty file to `size` without writing data; the time is set after it
    // because truncate changes the modification time.
    if (::truncate(full.c_str(), size) != 0) throw std::runtime_error("truncate failed");
    if (mtime) setMtime(full, mtime);
    return full;
}

std::string TempFolder::folder(const std::string& relative) const {
    const std::string full = path_ + "/" + relative;
    fs::create_directories(full);
    return full;
}

void setMtime(const std::string& path, time_t mtime) {
    // Access and modification times both get `mtime`; AT_SYMLINK_NOFOLLOW dates a link itself, not
    // its target.
    struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    // A file that cannot be opened yields an empty string, as an empty file does.
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

bool exists(const std::string& path) {
    // access follows links, so a dangling link reports false.
    return ::access(path.c_str(), F_OK) == 0;
}

std::vector<std::string> folderNames(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload a missing or unreadable folder gives an empty list.
    for (const auto& entry : fs::directory_iterator(path, ec))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::u16string readUtf16File(const std::string& path, bool* hadMark) {
    const std::string bytes = readFile(path);
    std::u16string text(bytes.size() / 2, u'\0');
    // Code units are taken in host byte order; an odd last byte is dropped.
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    const bool mark = !text.empty() && text[0] == 0xFEFF;
    if (hadMark) *hadMark = mark;
    if (mark) text.erase(0, 1);
    return text;
}

std::string toUtf8(std::u16string_view text) {
    return utf16ToUtf8(text);
}
std::u16string toUtf16(std::string_view text) {
    return utf8ToUtf16(text);
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Only CR LF splits, a lone LF stays inside its line: "a\r\nb" gives {"a","b"}, and "a\r\n"
    // gives {"a"}, since a trailing empty piece is never added.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

time_t localTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // -1 lets mktime decide daylight saving itself; out-of-range fields are normalized, so day 32
    // of January becomes February 1.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

namespace {

std::string decodeList(const std::string& bytes, ListEncoding encoding) {
    if (encoding == ListEncoding::Cp932) return decodeCp932(bytes);
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    std::string shown = text.starts_with(u'\uFEFF') ? "[byte-order mark]\r\n" : "";
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    shown += toUtf8(text);
    if (bytes.size() % 2) shown += "\r\n[an odd last byte]";
    return shown;
}

}  // namespace

std::string decodeCp932(const std::string& bytes) {
    return toUtf8(CodePage932::instance().decode(bytes));
}

::testing::AssertionResult sameList(const std::string& actual, const std::string& expected,
                                    ListEncoding encoding) {
    if (actual == expected) return ::testing::AssertionSuccess();
    const auto got = splitLines(decodeList(actual, encoding));
    const auto want = splitLines(decodeList(expected, encoding));
    auto failure = ::testing::AssertionFailure();
    failure << "the list differs (" << actual.size() << " bytes, expected " << expected.size()
            << "):\n";
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string* g = i < got.size() ? &got[i] : nullptr;
        const std::string* w = i < want.size() ? &want[i] : nullptr;
        if (g && w && *g == *w) continue;
        failure << "line " << i + 1 << ":\n  expected: " << (w ? "\"" + *w + "\"" : "(none)")
                << "\n  actual:   " << (g ? "\"" + *g + "\"" : "(none)") << "\n";
    }
    // Reached when the bytes differ but decoding and splitting hide it, e.g. one list ending in CR
    // LF and the other not.
    if (got == want) failure << "the lines are the same; the bytes differ (line ends?)\n";
    return failure;
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& environment,
                     const std::string& workingFolder) {
    // Other options keep their defaults: standard input /dev/null, standard error apart, a 240000
    // ms limit.
    ProcessOptions options;
    options.environment = environment;
    options.workingFolder = workingFolder;
    const ProcessResult run = runProcess(program, args, options);
    return RunResult{run.status, run.out, run.err};
}

}  // namespace kartevo::test
