// The shapes the network programs expect of a worksheet's ranges: USE writes one RESULTS row per
// TESTDATA row, and create takes a TRAINDATA record as TESTDATA's inputs then RESULTS's outputs.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace environment {

// One range as newsheet places it: its name (upper case), the NAME=SOURCE argument, its size.
struct RangeShape {
    std::string name;
    std::string argument;
    unsigned rows = 0;
    unsigned columns = 0;
};

// Whether RESULTS has as many rows as TESTDATA, and TRAINDATA as many columns as TESTDATA and
// RESULTS together, where the ranges each check needs are among shapes; else false after a
// message on err that names the arguments.
bool checkUseShapes(const std::vector<RangeShape>& shapes, std::ostream& err);

}  // namespace environment
