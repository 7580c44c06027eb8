/*
 * Turns the outcome of locking ORVALE2.LCK into a held lock for the caller or a FileIo failure
 * with its own message, so no caller goes on without the lock.
 */
#include "demo/engine/data_files_lock.h"

#include "console/console.h"
#include "console/file_names.h"

#include <cerrno>
#include <cstring>

namespace demo {

filelib::FileLock holdDataFiles() {
    filelib::FileLock lock;
    switch (filelib::lockFile(lock, console::resolveFileName("ORVALE2.LCK"), true)) {
    case filelib::LockOutcome::Held: return lock;
    case filelib::LockOutcome::HeldElsewhere:
        throw console::Failure(console::FailureKind::FileIo,
                               "the data files are held by another program");
    case filelib::LockOutcome::NotAFile:
        throw console::Failure(console::FailureKind::FileIo, "ORVALE2.LCK is no regular file");
    // Leaves the switch for the throw below, whose text comes from errno: a call added in between
    // could overwrite the reason.
    case filelib::LockOutcome::Failed: break;
    }
    throw console::Failure(console::FailureKind::FileIo,
                           std::string("cannot make ORVALE2.LCK: ") + std::strerror(errno));
}

}  // namespace demo
