#pragma once
// An in-process list run over real temporary folders, with fakes for what the tests steer:
// volume labels and capacity, the person, and file-system failures.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "collect/collect_context.h"
#include "collect/interaction.h"
#include "collect/list_job.h"
#include "platform/file_system.h"
#include "platform/volumes.h"
#include "settings/settings_block.h"
#include "support/test_support.h"
#include "writer/writer_context.h"

namespace kartevo::test {

// Records what the core told and asked; answers questions from a script (default No).
class RecordingInteraction : public Interaction {
  public:
    struct Message {
        std::string caption;
        std::string text;
    };

    void showMessage(std::u16string_view text, std::u16string_view caption,
                     MessageIcon icon) override;
    bool askYesNo(std::u16string_view text, std::u16string_view caption) override;
    void showProgress(const ProgressView& progress) override;
    bool cancelRequested() override { return cancelInStoringPass && storingProgressShown; }

    std::vector<Message> messages;
    int progressShown = 0;
    std::vector<std::string> digestTexts;  // the digest progress texts shown, but empty ones
    bool storingProgressShown = false;
    // The person stops the run once the progress of the storing pass is shown.
    bool cancelInStoringPass = false;
    std::vector<Message> questions;
    std::vector<bool> answers;  // consumed front to back; No once they run out
};

class FakeVolumes : public Volumes {
  public:
    std::optional<std::u16string> label(const std::string&) override { return labelText; }
    std::u16string labelOfDevice(uint64_t) override { return labelText.value_or(u""); }
    std::optional<Capacity> capacity(const std::string& path) override {
        askedCapacityOf = path;
        return capacityValue;
    }
    std::optional<std::u16string> labelText = std::u16string();
    std::optional<Capacity> capacityValue;
    std::string askedCapacityOf;
};

// The real file system, except for folders named in `unreadableFolders` (by last component),
// names hidden from listings in the storing pass, and new files that fail after a number of
// bytes.
class SteeredFileSystem : public FileSystemPosix {
  public:
    UniqueFd openFolder(int at, const std::string& path, bool followLinks) override;
    bool readFolder(int folderFd, std::vector<DirEntry>& entries) override;
    std::unique_ptr<OutputFile> createOutput(const std::string& path) override;
    std::unique_ptr<OutputFile> openExistingOutput(const std::string& path) override;
    bool status(int at, const std::string& path, bool followLinks, FileStatus& out) override;

    std::set<std::string> unreadableFolders;
    // Folders (by last component) reported on another device, as where a file system is
    // mounted.
    std::set<std::string> otherDeviceFolders;
    // Called before every listing; lets a test change the tree between the passes.
    std::function<void()> beforeListing;
    long failWritesAfterBytes = -1;  // -1: never
};

class Harness {
  public:
    Harness();

    SettingsBlock& settings() { return *settings_; }
    // Runs both passes over the paths, as the command line does.
    void collect(const std::vector<std::string>& paths, RunStart start = RunStart::CommandLine);
    // Writes the gathered list through WriteList to the file `path` (harness_write.cpp: only
    // for the tests of the writer and above).
    WriteResult write(const std::string& path);

    std::vector<std::string> names() const;
    std::string folderTextOf(size_t index) const;

    SteeredFileSystem fs;
    FakeVolumes volumes;
    RecordingInteraction ui;
    BasicPageOptions page;
    std::u16string backColorOverride;
    ListJob job;

  private:
    std::unique_ptr<SettingsBlock> settings_;
};

}  // namespace kartevo::test
