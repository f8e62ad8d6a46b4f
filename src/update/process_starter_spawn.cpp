#include <spawn.h>

#include "update/process_starter.h"

extern char** environ;

namespace kartevo::update {

bool ProcessStarterSpawn::start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : store) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Not waited for: the started program outlives this one, which ends right afterwards.
    return ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
}

}  // namespace kartevo::update
