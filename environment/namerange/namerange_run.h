// namerange, the environment's tool that names ranges in an existing worksheet (of any program)
// and writes it again in the form PUTRANGE accepts.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace environment {

// The whole program on its arguments (without the program's name): WORKSHEET lists the names on
// out; WORKSHEET NAME=CORNERS ... [--delete NAME ...] rewrites the worksheet in place, or writes
// --output FILE instead, and says on err what it normalised. Returns 0, or 1 after its message on
// err with every file as it was. --help and --version print on out and return 0.
int runNamerange(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace environment
