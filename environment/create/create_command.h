// create NET --from WORKSHEET --inputs N --outputs M --middle H [--overwrite]: the full-screen
// create's work on the command line, for scripts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace environment {

// The whole program on its arguments (without the program's name): reads the worksheet's
// TRAINDATA range (in-process, as getrange reads it) and writes NET (".NET" added when it has no
// extension), refusing to replace an existing one without --overwrite; says what it made on out
// and returns 0, or returns 1 after a one-line message on err ("create: FILE: what is wrong")
// with no file written.
int runCreateCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err);

}  // namespace environment
