// File names as the PC treats them: case carries no meaning.
#pragma once

#include <string>

namespace use {

// The name as given when such a file exists; otherwise the one file of its folder whose name
// matches with case ignored, when exactly one does; otherwise the name as given.
std::string existingFileName(const std::string& name);

// Removes every file of the current directory whose name matches `name` with case ignored; a
// file that cannot be removed is left.
void removeFileAnyCase(const std::string& name);

}  // namespace use
