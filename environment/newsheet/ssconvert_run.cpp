/*
 * Starts a child with its streams redirected, waits for it, and tells a program that was not found
 * from other failures.
 */
#include "environment/newsheet/ssconvert_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace environment {

SsconvertRun runSsconvert(const std::vector<std::string>& arguments, int& status) {
    std::vector<char*> argv;
    // The pointers borrow the strings' memory, so arguments must stay unchanged until the spawn.
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns its error rather than promising to set errno, so it is handed on here.
    errno = spawned;
    if (spawned != 0) return spawned == ENOENT ? SsconvertRun::Missing : SsconvertRun::Failed;
    // A signal may interrupt the wait with EINTR; the child still has to be collected then.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return SsconvertRun::Failed;
    }
    return SsconvertRun::Done;
}

}  // namespace environment
