// What newsheet puts into one named range: the cells of a CSV file, of a range-data file, or
// nothing at all in a range of a given size.
#pragma once

#include "worksheet/range_cell.h"
#include "worksheet/range_data.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace environment {

struct RangeContent {
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    std::vector<worksheet::RangeCell> cells;  // row by row, left to right
};

// The largest range newsheet reads: rows of the tallest worksheet kind, columns A to IV.
constexpr std::uint16_t kMostRows = 8192;
constexpr std::uint16_t kMostColumns = 256;

// What becomes of a CSV file's first row: refused when it is a heading row (labels over rows of
// numbers), left out when it holds only labels, or kept whatever it holds.
enum class FirstCsvRow { RefuseHeading, Skip, Keep };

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

// A range read from its file twice: first every rule checked and its shape learnt, then, as the
// worksheet is written, its cells handed out one at a time, so that memory stays the same
// whatever the file's size.
struct StreamedRange {
    std::uint16_t rows = 0;
    std::uint16_t columns = 0;
    worksheet::ColumnTable places{};  // the rows of each column's cells, inside the range
    // Reads the file again and hands every cell, row by row, to put, its row moved down by
    // firstRow; false after a message on err when the file has changed since, or once put has
    // refused a cell.
    std::function<bool(const worksheet::CellSink& put, std::uint16_t firstRow, std::ostream& err)>
        cells;
};

// A range whose cells are held already, handed out as a streamed range's are.
std::optional<StreamedRange> heldRange(std::optional<RangeContent> content);

// readCsvRange's and readRangeDataRange's ranges, their cells left in their files.
std::optional<StreamedRange> streamCsvRange(const std::string& path, FirstCsvRow firstRow,
                                            std::ostream& err);
std::optional<StreamedRange> streamRangeDataRange(const std::string& path, std::ostream& err);

// "RxC" (digits, "x" or "X", digits): an empty range of R rows and C columns; nullopt when text
// is not of that form or a size is 0 or beyond the largest range.
std::optional<RangeContent> emptyRange(const std::string& text);

}  // namespace environment
