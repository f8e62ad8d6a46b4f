#pragma once
// Starting another program without waiting for it.
#include <string>
#include <vector>

namespace kartevo {

class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Starts `program` with the argument vector `args` (without argv[0]), inheriting the
    // current folder, environment and standard handles; true when it was started.
    virtual bool start(const std::string& program, const std::vector<std::string>& args) = 0;
};

// posix_spawn with an argument vector: no shell ever reads the program's name or arguments.
// The started program runs in a session of its own, so that it outlives the program that
// started it (which usually ends right afterwards) and the terminal that one ran in.
class ProcessStarterSpawn : public ProcessStarter {
  public:
    bool start(const std::string& program, const std::vector<std::string>& args) override;
};

}  // namespace kartevo
