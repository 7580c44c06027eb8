// The data files are one program's at a time: each change of them (the start-up's reading and
// repair, a training run, a reset of the weights) holds the lock file beside them, ORVALE2.LCK.
#pragma once

#include "filelib/file_lock.h"

namespace demo {

// Holds the data files for as long as the lock returned lives; throws console::Failure when
// another program held them all through the wait, or the lock file can't be made.
[[nodiscard]] filelib::FileLock holdDataFiles();

}  // namespace demo
