// getrange, the range reader: a worksheet's named ranges listed, or one of them written as range
// data or CSV.
#pragma once

#include <iosfwd>

namespace environment {

// The whole program on its arguments: WORKSHEET lists the ranges on out; WORKSHEET RANGE BASE
// writes BASE.tva (".tva" added when BASE has no extension), or CSV when BASE ends in ".csv",
// through the file library (nothing is under the name until all of it is on the disk), and returns
// 0, saying on err what the range-data form changed; or returns 1 after a one-line message on err,
// with any file already under the output's name untouched. --help and --version print on out,
// return 0.
int runGetrange(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace environment
