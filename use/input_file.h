// Opening a file USE reads: its name found in any case, as on the PC, and only a regular file.
#pragma once

#include <fstream>
#include <string>

namespace use {

// Opens the file for reading when it is a regular file; false, with `in` left closed, when it is
// missing or is a FIFO, a device or a folder, which would make the reading wait or never end.
bool openInputFile(std::ifstream& in, const std::string& name);

}  // namespace use
