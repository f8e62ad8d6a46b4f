/*
 * Builds a NUL-terminated argv whose argv[0] is `program`, then posix_spawn starts it in a new
 * session with this process's environment; the child's id is not kept, and the child is never
 * waited for.
 */
#include <spawn.h>

#include "platform/process_starter.h"

extern char** environ;

namespace kartevo {

bool ProcessStarterSpawn::start(const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> store{program};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : store) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const bool started =
        ::posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ) == 0;
    ::posix_spawnattr_destroy(&attributes);
    return started;
}

}  // namespace kartevo
