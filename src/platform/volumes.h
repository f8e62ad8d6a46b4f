#pragma once
// Volume labels and drive capacity.
#include <cstdint>
#include <optional>
#include <string>

namespace kartevo {

struct Capacity {
    uint64_t totalBytes = 0;
    uint64_t freeBytes = 0;
};

class Volumes {
  public:
    virtual ~Volumes() = default;
    // The label of the file system that holds `path` (empty when it has none), or nothing
    // when the path cannot be examined.
    virtual std::optional<std::u16string> label(const std::string& path) = 0;
    // The label of the file system with this device number (empty when it has none).
    virtual std::u16string labelOfDevice(uint64_t device) = 0;
    virtual std::optional<Capacity> capacity(const std::string& path) = 0;
};

// Labels from the /dev/disk/by-label links, capacity from statvfs.
class VolumesLinux : public Volumes {
  public:
    explicit VolumesLinux(std::string labelFolder = "/dev/disk/by-label");
    std::optional<std::u16string> label(const std::string& path) override;
    std::u16string labelOfDevice(uint64_t device) override;
    std::optional<Capacity> capacity(const std::string& path) override;

  private:
    std::string labelFolder_;
    bool cacheValid_ = false;
    uint64_t cachedDevice_ = 0;
    std::u16string cachedLabel_;
};

}  // namespace kartevo
