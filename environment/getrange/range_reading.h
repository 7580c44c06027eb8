// GETRANGE's work: the named ranges of a 1-2-3 or Symphony worksheet (WKS, WK1, WRK, WR1), and
// one range's cells as range-data text ("rows,columns", then one line per row, numbers in the
// shortest written form, labels in double quotes without their alignment prefix, empty cells
// empty, NA and ERR as such) or as CSV.
#pragma once

#include "rangewriter/range_data.h"
#include "rangewriter/worksheet.h"

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace environment {

// The file itself when it exists, else the one file of the folder whose name differs only in
// case; nullopt when there is none or more than one, or when it is no regular file.
std::optional<std::string> findFileIgnoringCase(const std::string& path);

// A cell's name: column letters A to IV (and on), row from 1: "B12".
std::string cellName(unsigned column, unsigned row);
// A range's corners as "A10..B12".
std::string cornersText(const rangewriter::RangeCorners& corners);

// A range name as a worksheet stores it, or nullopt when it can't be one: 1 to 15 printable
// characters, no blank; letters upper-cased.
std::optional<std::string> rangeNameOf(const std::string& name);

struct RangeName {
    std::string name;  // the name field up to its NUL
    rangewriter::RangeCorners corners;
};

// The names a range can be looked up by, in file order: the one run of NAME or NNAME records
// before the first cell record; nullopt after a message on err when the file can't be read or is
// not a worksheet of the kind sourceName's extension names.
std::optional<std::vector<RangeName>> readRangeNames(const std::string& path,
                                                     const std::string& sourceName,
                                                     std::ostream& err);

// The names on out as the listing shows them: one a line, the name, a tab, the corners; a line
// saying so when there is none.
void printRangeNames(const std::vector<RangeName>& names, const std::string& sourceName,
                     std::ostream& out);

// The cells of one range, by (row, column) inside it; a string formula's cell holds its STRING.
struct RangeCells {
    int rows = 0;
    int columns = 0;
    std::map<std::pair<int, int>, rangewriter::CellContent> cells;
};

// The range named rangeName (case ignored) of the worksheet at path, whose kind comes from
// sourceName's extension; nullopt after a message on err when the file can't be read, is not a
// worksheet of its kind, is password-protected, or has no such range.
std::optional<RangeCells> readRange(const std::string& path, const std::string& sourceName,
                                    std::string_view rangeName, std::ostream& err);

// The range as range-data text, CR LF line ends.
std::string rangeDataText(const RangeCells& range);
// The range as CSV (RFC 4180): CR LF line ends, no count line, numbers in the shortest form that
// reads back to the same double, NA and ERR as such, labels in double quotes when they hold a
// comma, a quote, a line end or blanks at either end, or when they would read as a number.
std::string csvText(const RangeCells& range);

// readRange as range-data text.
std::optional<std::string> readRangeAsText(const std::string& path, const std::string& sourceName,
                                           std::string_view rangeName, std::ostream& err);

// The whole program on its arguments: WORKSHEET lists the ranges on out; WORKSHEET RANGE BASE
// writes BASE.tva (".tva" added when BASE has no extension), or CSV when BASE ends in ".csv",
// through a temporary file renamed at the end, and returns 0; or returns 1 after its message on
// err, with any file already under the output's name untouched. --help and --version print on out,
// return 0.
int runGetrange(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

}  // namespace environment
