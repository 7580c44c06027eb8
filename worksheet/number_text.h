// Numbers as they are written into range-data and network files: the written form
// (no blank around it, no zero before the point: "5", ".5", "-3", "1.5E+20") with the fewest
// digits that read back to the very same value.
#pragma once

#include <string>

namespace worksheet {

// The written form of a double with the shortest digits that read back to the same double.
// NaN and infinities, which no data file can hold as numbers, give "NA" and "ERR".
std::string shortestWrittenForm(double value);
// The same for a single-precision value: the shortest digits that read back to the same float.
std::string shortestWrittenForm(float value);

}  // namespace worksheet
