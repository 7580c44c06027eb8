// What newsheet puts into one named range: the cells of a CSV file, of a range-data file, or
// nothing at all in a range of a given size.
#pragma once

#include "worksheet/range_cell.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace environment {

struct RangeContent {
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::vector<RangeCell> cells;  // row by row, left to right
};

// The largest range newsheet reads: rows of the tallest worksheet kind, columns A to IV.
constexpr std::uint16_t kMostRows = 8192;
constexpr std::uint16_t kMostColumns = 256;

// What becomes of a CSV file's first row: refused when it is a heading row (labels over rows of
// numbers), left out when it holds only labels, or kept whatever it holds.
enum class FirstCsvRow { RefuseHeading, Skip, Keep };

// The CSV file at path as a range, every row kept; as readCsvRange reads it otherwise.
std::optional<RangeContent> readCsvCells(const std::string& path, std::ostream& err);

// A first row of labels over a column that holds numbers and no label below it: the heading a
// workbook's sheet begins with, over numbers or beside a column of class names.
bool opensWithHeading(const RangeContent& range);

// The range without its first row, the rows below moved up one.
void dropFirstRow(RangeContent& range);

// The CSV file at path as a range as wide as its longest record: a quoted field is a label, an
// unquoted field that reads as a number is a number, NA, NaN or ERR (case ignored) the special
// value, an empty field an empty cell, any other a label; labels of printable ASCII characters.
// nullopt after a message "<path>:<line>:<column>: <problem>" (or, for a heading row, one that
// names --header and --labels; for fields separated by semicolons, one that says so) on err.
std::optional<RangeContent> readCsvRange(const std::string& path, FirstCsvRow firstRow,
                                         std::ostream& err);

// The range-data file at path, checked and read by the range writer's reader with its messages;
// nullopt after them.
std::optional<RangeContent> readRangeDataRange(const std::string& path, std::ostream& err);

// "RxC" (digits, "x" or "X", digits): an empty range of R rows and C columns; nullopt when text
// is not of that form or a size is 0 or beyond the largest range.
std::optional<RangeContent> emptyRange(const std::string& text);

}  // namespace environment
