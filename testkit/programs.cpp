/*
 * Starts programs directly from a list of words and turns their end into a number; the memory
 * measurement runs the same words behind the time tool.
 */
#include "testkit/programs.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

extern char** environ;

namespace testkit {

int runQuietly(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    // The pointers lead into words, which outlives the call; the cast only meets the signature, as
    // the spawn doesn't change the strings.
    for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Stays -1 when the spawn fails, which the return line tests before it decodes a wait status.
    int status = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double peakMemoryKilobytes(const std::vector<std::string>& words, const std::string& report) {
    // %M is the peak resident size in kB; -o sends it to report, since runQuietly drops standard
    // error.
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report};
    timed.insert(timed.end(), words.begin(), words.end());
    if (runQuietly(timed) != 0) return -1;
    std::ifstream in(report);
    double kilobytes = -1;
    in >> kilobytes;
    return kilobytes;
}

}  // namespace testkit
