// The classes a worksheet's answers stand for: the CLASSES range names one class per output
// column, in their order, and a record's answer is the class of its largest output.
#pragma once

#include "worksheet/range_reading.h"

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace use {

// The names in the worksheet's CLASSES range, row by row, left to right (a number as CSV writes
// it); none when the worksheet has no such range; nullopt after a message on err.
std::optional<std::vector<std::string>> readClassNames(const std::string& path,
                                                       const std::string& sourceName,
                                                       std::ostream& err);

// Whether a cell holds a number: a number, or a formula's stored value.
bool holdsNumber(const worksheet::CellContent& cell);

// The 0-based column of the largest value, a tie going to the later column.
std::size_t winningColumn(std::span<const double> values);

// The range's cells with a column more: each row whose cells are all numbers gets the class of
// its winning column, as a label. The range has a column for each class.
worksheet::RangeCells withClassColumn(const worksheet::RangeCells& range,
                                      const std::vector<std::string>& classes);

}  // namespace use
