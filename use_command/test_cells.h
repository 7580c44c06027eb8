// The TESTDATA range read straight from the worksheet's cells, as USE reads the range data that
// getrange writes of it: the same values, without the text between.
#pragma once

#include "use/test_data.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace use {

// A range's cells as the test values of range data: the single-precision number a cell's text
// reads as, row by row; NaN where that text is no number (an empty cell, a label, NA, ERR, or a
// number beyond a single's range).
struct TestCells {
    RangeCounts counts;
    std::vector<float> values;  // counts.recordCount x counts.fieldCount
};

// The range named rangeName of the worksheet at path (its kind from sourceName's extension), a
// later record of a cell replacing an earlier one as getrange has it; nullopt after getrange's
// message on err.
std::optional<TestCells> readTestCells(const std::string& path, const std::string& sourceName,
                                       std::string_view rangeName, std::ostream& err);

// A range's counts, its cells unread; nullopt after getrange's message on err.
std::optional<RangeCounts> readRangeShape(const std::string& path, const std::string& sourceName,
                                          std::string_view rangeName, std::ostream& err);

}  // namespace use
