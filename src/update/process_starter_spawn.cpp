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
    // A session of its own: the started program outlives this one, which ends right
    // afterwards, and must not end with the terminal this one ran in. Not waited for.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const bool started =
        ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ) == 0;
    ::posix_spawnattr_destroy(&attributes);
    return started;
}

}  // namespace kartevo::update
