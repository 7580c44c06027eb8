// use NET WORKSHEET [--output FILE]: USE's pass on the command line, for scripts: TESTDATA fed
// through the network, the answers written into a copy of the worksheet's RESULTS range.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace use {

// The whole program on its arguments (without the program's name). Reads NET (".NET" added when
// it has no extension) and the worksheet (any of the four kinds; its extension may be left out),
// checks them as USE does, and writes the copy with the answers, as PUTRANGE writes it, to FILE or
// to "results" with the worksheet's extension beside the worksheet, replacing an earlier one.
// Says where on out and returns 0; or returns 1 after a one-line message on err ("use: FILE: what
// is wrong") with no file changed.
int runUseCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace use
