#pragma once
// The file operations of the update flow, behind an interface so that tests can watch them.
#include <optional>
#include <string>
#include <string_view>

namespace kartevo::update {

class FileOps {
  public:
    virtual ~FileOps() = default;
    // The content of a regular file; nothing when it is missing, unreadable or no regular file
    // (a FIFO in a file's place is never opened, so it cannot make the updater wait).
    virtual std::optional<std::string> readFile(const std::string& path) = 0;
    // Writes the whole file under a temporary name in the same folder and renames it over the
    // old one, so that a failed write leaves the previous file as it was. Refuses a path that
    // holds something other than a regular file.
    virtual bool writeFile(const std::string& path, std::string_view bytes) = 0;
    // True when the file is gone afterwards (also when it never existed).
    virtual bool removeFile(const std::string& path) = 0;
    // Replaces `to` in one step.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual bool makeExecutable(const std::string& path) = 0;
    // Copies `from` to `to` as writeFile does, executable when `executable` is set.
    virtual bool copyFile(const std::string& from, const std::string& to, bool executable) = 0;
};

// The platform's file system: regular files only, written through a temporary file.
class FileOpsPosix : public FileOps {
  public:
    std::optional<std::string> readFile(const std::string& path) override;
    bool writeFile(const std::string& path, std::string_view bytes) override;
    bool removeFile(const std::string& path) override;
    bool renameFile(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
    bool makeExecutable(const std::string& path) override;
    bool copyFile(const std::string& from, const std::string& to, bool executable) override;

    // The largest file read: a download may be this long (the client's limit).
    static constexpr size_t kMaxReadBytes = size_t(512) << 20;
};

}  // namespace kartevo::update
