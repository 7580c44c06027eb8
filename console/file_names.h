// File names as the PC treats them: case carries no meaning; and files as the PC knew them: only
// regular files. Needs nothing else of the console, so the file readers of every program can
// share it.
#pragma once

#include <string>

namespace console {

// Where a file named by the user is: under its exact name, or as the one entry of its folder whose
// name differs only in case.
enum class FileLookup { Found, Missing, Ambiguous };
// Found with the path to open in found; Missing when nothing of that name exists in any case,
// Ambiguous when several entries match in other cases (found is then empty).
FileLookup locateFile(const std::string& name, std::string& found);

// The name as given when such a file exists; otherwise the one entry of its folder whose name
// matches with case ignored, when exactly one does; otherwise the name as given.
std::string resolveFileName(const std::string& name);

// Removes every file of the name's folder whose name matches with case ignored; a file that
// cannot be removed is left.
void removeFileIgnoringCase(const std::string& name);

// Opens the path with the open(2) flags given (O_CLOEXEC added) without waiting for a FIFO's other
// end or a device, and keeps it only when it is a regular file. Returns the descriptor, in
// blocking mode, or -1 with errno set: ENOENT when there is no such file, EINVAL when it is no
// regular file (a FIFO, a device, a folder).
int openRegularFile(const std::string& path, int flags, unsigned mode = 0666);

}  // namespace console
