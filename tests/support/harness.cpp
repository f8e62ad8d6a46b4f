/*
 * Test doubles and a harness for collection runs without a window. SteeredFileSystem wraps the
 * POSIX file system so a test can refuse folders by name, make folders look like they sit on
 * another device, run a hook before each folder listing, and make output fail after a byte budget
 * through FailingOutputFile. RecordingInteraction records messages, progress and questions, and
 * answers questions from a queue. Harness seeds a settings block, runs ListRun passes over given
 * paths into job, then reports the entry names and folder texts.
 */
#include "support/harness.h"

#include <unistd.h>

#include "collect/archive_contents.h"
#include "collect/list_run.h"
#include "platform/utf.h"

namespace kartevo::test {

namespace {

// A negative budget never fails. Otherwise the write that passes the budget writes only what is
// left and fails. With budget 10, writes of 6 and 6 give 6, then 4 bytes and false; later writes
// fail with nothing written.
class FailingOutputFile : public OutputFile {
  public:
    FailingOutputFile(std::unique_ptr<OutputFile> inner, long budget)
        : inner_(std::move(inner)), budget_(budget) {}
    bool write(const void* data, size_t size) override {
        if (budget_ >= 0 && static_cast<long>(size) > budget_) {
            inner_->write(data, static_cast<size_t>(budget_));
            budget_ = 0;
            failed_ = true;
            return false;
        }
        if (budget_ >= 0) budget_ -= static_cast<long>(size);
        return inner_->write(data, size);
    }
    bool seek(int64_t offset) override { return inner_->seek(offset); }
    int64_t length() override { return inner_->length(); }
    bool readAt(int64_t offset, void* data, size_t size) override {
        return inner_->readAt(offset, data, size);
    }
    bool truncate(int64_t length) override { return inner_->truncate(length); }
    bool finish() override {
        if (failed_) return false;  // dropping the inner file discards a new one
        return inner_->finish();
    }

  private:
    std::unique_ptr<OutputFile> inner_;
    long budget_;
    bool failed_ = false;
};

// A path without a slash is returned whole; a trailing slash gives an empty name.
std::string lastComponent(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

UniqueFd SteeredFileSystem::openFolder(int at, const std::string& path, bool followLinks) {
    // Matches on the last name only, so every folder with that name is refused, with errno EACCES
    // and an empty descriptor.
    if (unreadableFolders.count(lastComponent(path))) {
        errno = EACCES;
        return UniqueFd();
    }
    return FileSystemPosix::openFolder(at, path, followLinks);
}

bool SteeredFileSystem::readFolder(int folderFd, std::vector<DirEntry>& entries) {
    // Lets a test change the tree just before each folder is read.
    if (beforeListing) beforeListing();
    return FileSystemPosix::readFolder(folderFd, entries);
}

bool SteeredFileSystem::status(int at, const std::string& path, bool followLinks, FileStatus& out) {
    if (!FileSystemPosix::status(at, path, followLinks, out)) return false;
    // With no folder to steer, the real status is returned unchanged.
    if (otherDeviceFolders.empty()) return true;
    std::string name = lastComponent(path);
    if (path.empty() && at >= 0) {  // an open folder: its name from the descriptor
        char target[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(at);
        const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
        // readlink does not end the text with a NUL, so only n bytes are used; on failure the name
        // stays as taken from the empty path.
        if (n > 0) name = lastComponent(std::string(target, static_cast<size_t>(n)));
    }
    // A device number one higher than the real one makes this folder look like it sits on a
    // different device from its parent.
    if (otherDeviceFolders.count(name)) out.device += 1;
    return true;
}

std::unique_ptr<OutputFile> SteeredFileSystem::createOutput(const std::string& path) {
    auto file = FileSystemPosix::createOutput(path);
    // A failed open comes back unwrapped; a negative budget turns the failing wrapper off.
    if (!file || failWritesAfterBytes < 0) return file;
    return std::make_unique<FailingOutputFile>(std::move(file), failWritesAfterBytes);
}

std::unique_ptr<OutputFile> SteeredFileSystem::openExistingOutput(const std::string& path) {
    auto file = FileSystemPosix::openExistingOutput(path);
    if (!file || failWritesAfterBytes < 0) return file;
    return std::make_unique<FailingOutputFile>(std::move(file), failWritesAfterBytes);
}

void RecordingInteraction::showMessage(std::u16string_view text, std::u16string_view caption,
                                       MessageIcon /*icon*/) {
    messages.push_back({toUtf8(caption), toUtf8(text)});
}

void RecordingInteraction::showProgress(const ProgressView& progress) {
    ++progressShown;
    // A positive expected count marks progress shown while storing.
    if (progress.expectedCount > 0) storingProgressShown = true;
    if (!progress.digestProgressText.empty())
        digestTexts.push_back(toUtf8(progress.digestProgressText));
}

bool RecordingInteraction::askYesNo(std::u16string_view text, std::u16string_view caption) {
    questions.push_back({toUtf8(caption), toUtf8(text)});
    // With the queue empty the answer is no; otherwise answers are used in order, first one first.
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}

Harness::Harness() : settings_(std::make_unique<SettingsBlock>()) {
    seedSettings(*settings_, localTime(2024, 5, 1, 12, 0, 0));
    firstRunDefaults(*settings_, 0, u"/nonexistent");
    normaliseForDisplay(*settings_);
    // Set after normalising, so it is the final value and no overwrite is asked about.
    settings_->confirmOverwrite = 0;
}

void Harness::collect(const std::vector<std::string>& paths, RunStart start) {
    // Cleared on each call, so names() and folderTextOf() show only the latest run.
    job.reset();
    job.ui = &ui;
    job.depthLimit = depthLimitOf(*settings_);
    job.paths = paths;
    ArchiveContents archives;
    CollectServices services{fs, volumes, ui, &archives};
    CollectContext context(job, *settings_, page, services, start);
    ListRun(context).runPasses();
}

std::vector<std::string> Harness::names() const {
    std::vector<std::string> result;
    for (const auto& e : job.entries) result.push_back(utf16ToUtf8(e.name));
    return result;
}

std::string Harness::folderTextOf(size_t index) const {
    // at() throws std::out_of_range for an index past the entries.
    return utf16ToUtf8(job.folderText(job.entries.at(index)));
}

}  // namespace kartevo::test
