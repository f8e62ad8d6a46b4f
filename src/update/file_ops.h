#pragma once
// The file operations of the update flow, behind an interface so that tests can watch them.
#include <optional>
#include <string>
#include <string_view>

namespace kartevo::update {

// Writes all of `bytes` to the open descriptor; false on an error.
bool writeAll(int fd, std::string_view bytes);

class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual std::optional<std::string> readFile(const std::string& path) = 0;
    // Writes the whole file under a temporary name in the same folder and renames it over the
    // old one, so that a failed write leaves the previous file as it was.
    virtual bool writeFile(const std::string& path, std::string_view bytes) = 0;
    // True when the file is gone afterwards (also when it never existed).
    virtual bool removeFile(const std::string& path) = 0;
    // Replaces `to` in one step.
    virtual bool renameFile(const std::string& from, const std::string& to) = 0;
    virtual bool exists(const std::string& path) = 0;
    virtual bool makeExecutable(const std::string& path) = 0;
    // Copies `from` to `to` (through a temporary name, so `to` is either old or complete),
    // executable when `executable` is set.
    virtual bool copyFile(const std::string& from, const std::string& to, bool executable) = 0;
};

class FileOpsPosix : public FileOps {
  public:
    std::optional<std::string> readFile(const std::string& path) override;
    bool writeFile(const std::string& path, std::string_view bytes) override;
    bool removeFile(const std::string& path) override;
    bool renameFile(const std::string& from, const std::string& to) override;
    bool exists(const std::string& path) override;
    bool makeExecutable(const std::string& path) override;
    bool copyFile(const std::string& from, const std::string& to, bool executable) override;
};

}  // namespace kartevo::update
