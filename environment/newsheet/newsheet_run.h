// newsheet DEST NAME=SOURCE...: a new 1-2-3 or Symphony worksheet holding one named range per
// argument, one below the other from A1 with an empty row between.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace environment {

// The whole program on its arguments (without the program name): writes DEST through a temporary
// file renamed at the end, prints "NAME A1..D8" for each range on out and returns 0; or returns 1
// after a message on err with DEST untouched. --help and --version print on out and return 0.
int runNewsheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace environment
