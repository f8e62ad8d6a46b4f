#pragma once
// The sink every list is written through: a UTF-16 file, an 8-bit (CP932) file with numeric
// character references, or the text collected for the clipboard.
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace kartevo {

class ListOutput {
  public:
    enum class OpenMode { Create, Existing };

    ListOutput(FileSystem& fs, bool toClipboard) : fs_(fs), toClipboard_(toClipboard) {}

    bool toClipboard() const { return toClipboard_; }
    // Set by the HTML list: text goes out as CP932, with "&#xhhhh;" for what CP932 cannot hold.
    bool ansiWithReferences = false;

    bool open(const std::string& path, OpenMode mode);
    void write(std::u16string_view text);

    // File operations (flush pending text first); positions and lengths in bytes.
    bool seek(int64_t offset);
    int64_t length();
    bool readAt(int64_t offset, void* data, size_t size);
    bool truncate(int64_t length);
    int64_t position() const { return position_; }

    // Writes what is pending and closes; false when any write failed.
    bool close();

    const std::u16string& collectedText() const { return collected_; }

  private:
    bool flush();

    FileSystem& fs_;
    bool toClipboard_;
    std::unique_ptr<OutputFile> file_;
    std::string pending_;
    std::u16string collected_;
    bool failed_ = false;
    int64_t position_ = 0;
};

}  // namespace kartevo
