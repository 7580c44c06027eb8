// File names as the PC treats them: case carries no meaning. Needs nothing else of the console,
// so the file readers of every program can share it.
#pragma once

#include <string>

namespace console {

// The name as given when such a file exists; otherwise the one entry of its folder whose name
// matches with case ignored, when exactly one does; otherwise the name as given.
std::string resolveFileName(const std::string& name);

// Removes every file of the name's folder whose name matches with case ignored; a file that
// cannot be removed is left.
void removeFileIgnoringCase(const std::string& name);

}  // namespace console
