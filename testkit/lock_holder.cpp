/*
 * Forks a child that locks a file, reports over a pipe, holds the lock for the given time and
 * exits, while the constructor waits for the report.
 */
#include "testkit/lock_holder.h"

#include "filelib/file_lock.h"
#include "filelib/replacement.h"

#include <sys/wait.h>
#include <unistd.h>
#include <stdexcept>
#include <thread>

namespace testkit {

LockHolder::LockHolder(const std::string& path, std::chrono::milliseconds holdFor,
                       std::optional<std::string> contents) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("no pipe for the lock holder");
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("no child for the lock holder");
    // Every branch of the child ends in _exit, which skips destructors and exit handlers, so the
    // test process's copied state, such as buffered output, isn't flushed a second time.
    if (child_ == 0) {
        ::close(ready[0]);
        filelib::FileLock lock;
        if (filelib::lockFile(lock, path, true) != filelib::LockOutcome::Held) ::_exit(1);
        (void)!::write(ready[1], "h", 1);
        std::this_thread::sleep_for(holdFor);
        if (contents && filelib::replaceFile(path, *contents) != filelib::Outcome::Done) ::_exit(2);
        ::_exit(0);
    }
    ::close(ready[1]);
    char held = 0;
    // A child that fails to lock exits without writing, which closes the pipe: the read then gives
    // 0 and not 1.
    const bool holding = ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    if (!holding) throw std::runtime_error("the lock holder could not lock " + path);
}

LockHolder::~LockHolder() { ::waitpid(child_, nullptr, 0); }

}  // namespace testkit
