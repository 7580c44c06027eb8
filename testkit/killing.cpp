/*
 * Forks a child that writes without end, kills it after a random delay and hands what is left to a
 * check, once per run. A pipe that carries no data tells the parent, by closing, that the child is
 * running.
 */
#include "testkit/killing.h"

#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <random>

namespace testkit {

int killWhileWriting(const std::function<void(long)>& write, const std::function<void(int)>& check,
                     int runs, long longestMicroseconds) {
    // The fixed seed repeats the same series of delays, though scheduling still shifts where each
    // kill lands.
    std::mt19937 random(20270103);
    std::uniform_int_distribution<long> moment(0, longestMicroseconds);
    int killed = 0;
    for (int run = 0; run < runs; ++run) {
        int started[2];
        if (::pipe(started) != 0) return killed;
        const pid_t child = ::fork();
        if (child < 0) return killed;
        if (child == 0) {
            ::close(started[0]);
            ::close(started[1]);  // the parent's clock starts here, not at the fork
            for (long round = 0;; ++round) write(round);
        }
        ::close(started[1]);
        // The read returns at end of file, once no write end is open; the parent closed its own
        // above, or it would wait for itself.
        char ready = 0;
        (void)::read(started[0], &ready, 1);
        ::close(started[0]);
        ::usleep(static_cast<useconds_t>(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // A child that ended in some other way, such as by a crash in write, is not counted.
        killed += WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? 1 : 0;
        // The child has been reaped by now, so it can't write while check looks.
        check(run);
    }
    return killed;
}

}  // namespace testkit
