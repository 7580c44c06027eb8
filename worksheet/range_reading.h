// GETRANGE's reading: the named ranges of a 1-2-3 or Symphony worksheet (WKS, WK1, WRK, WR1), and
// one range's cells, in file order or all at once; and what the other programs take of it besides:
// a range's text (range_output.cpp).
#pragma once

#include "worksheet/range_data.h"
#include "worksheet/worksheet.h"

#include <bit>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace worksheet {

// The file itself when it exists, else the one file of the folder whose name differs only in
// case; nullopt when there is none or more than one, or when it is no regular file.
std::optional<std::string> findFileIgnoringCase(const std::string& path);
// Why findFileIgnoringCase found nothing at path, after the file's name: "is a folder, not a
// regular file." (a FIFO, a device, a socket alike) or "not found.".
std::string notFoundText(const std::string& path);

// A cell's name: column letters A to IV (and on), row from 1: "B12".
std::string cellName(unsigned column, unsigned row);
// A range's corners as "A10..B12".
std::string cornersText(const RangeCorners& corners);

// A range name as a worksheet stores it, or nullopt when it can't be one: 1 to 15 printable
// characters, no blank; letters upper-cased.
std::optional<std::string> rangeNameOf(const std::string& name);

// The NAME=VALUE argument of a program that names ranges (newsheet, namerange): the name as
// rangeNameOf gives it and the value; nullopt after a line on err that starts with `program` and
// calls the value `valueWord` ("SOURCE", "CORNERS").
struct NamedArgument {
    std::string name;
    std::string value;
};
std::optional<NamedArgument> namedArgumentOf(const std::string& argument, const char* program,
                                             const char* valueWord, std::ostream& err);

struct RangeName {
    std::string name;  // the name field up to its NUL
    RangeCorners corners;
};

// The names a range can be looked up by, in file order: the one run of NAME or NNAME records
// before the first cell record; nullopt after a one-line message on err when the file can't be
// read or is not a worksheet of the kind sourceName's extension names.
std::optional<std::vector<RangeName>> readRangeNames(const std::string& path,
                                                     const std::string& sourceName,
                                                     std::ostream& err);

// The names on out as the listing shows them: one a line, the name, a tab, the corners; a line
// saying so when there is none.
void printRangeNames(const std::vector<RangeName>& names, const std::string& sourceName,
                     std::ostream& out);

// A worksheet open at one of its named ranges, its kind checked: the reader closes the file when
// it goes.
struct OpenRange {
    WorksheetReader reader;
    RangeCorners corners;
    int rows = 0;
    int columns = 0;
    std::pair<int, int> lastFormula{-1, -1};  // the formula cell a STRING record would be for
};

// Opens the worksheet at path, whose kind comes from sourceName's extension, at the range named
// rangeName (case ignored); false after a one-line message on err when the file can't be read,
// is no worksheet of its kind, is password-protected, or has no such range.
bool openRange(OpenRange& range, const std::string& path, const std::string& sourceName,
               std::string_view rangeName, std::ostream& err);

// Goes back to the worksheet's start to read the range's cells with nextRangeCell; false after a
// message when the file can't be read.
bool startRangeCells(OpenRange& range, const std::string& sourceName, std::ostream& err);

enum class NextCell : unsigned char { Cell, End, Failed };

// The next cell record of the range in file order, with its row and column inside the range; a
// formula's cell holds its stored value, and a string formula's STRING record, which follows it,
// comes next for the same cell. End at the end of the worksheet; Failed after a message when the
// file is damaged or can't be read.
NextCell nextRangeCell(OpenRange& range, const std::string& sourceName, std::ostream& err, int& row,
                       int& column, CellContent& cell);

// Takes the NUMBER records that lie whole in the read buffer from the read position on, as
// nextRangeCell would give them, handing the range's to visit(row, column, number); stops at any
// other record. For the cells of a worksheet of numbers, most of it, without a call per record.
template <typename Visit>
void takeBufferedNumbers(OpenRange& range, Visit& visit) {
    constexpr std::size_t kNumberRecord = 4 + 13;  // header, format, column, row, the double
    ByteReader& in = range.reader.in;
    if (in.filled - in.position < range.reader.remainingLength) return;
    in.position += range.reader.remainingLength;
    range.reader.remainingLength = 0;
    const RangeCorners& corners = range.corners;
    const auto word = [](const std::uint8_t* at) {
        return static_cast<std::uint16_t>(at[0] | at[1] << 8);
    };
    while (in.filled - in.position >= kNumberRecord) {
        const std::uint8_t* at = in.buffer.data() + in.position;
        if (word(at) != opcode::kNumber || word(at + 2) != 13) return;
        const std::uint16_t column = word(at + 5), row = word(at + 7);
        in.position += kNumberRecord;
        range.reader.currentOpcode = opcode::kNumber;
        if (column < corners.startColumn || column > corners.endColumn || row < corners.startRow ||
            row > corners.endRow)
            continue;
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = bits << 8 | at[9 + i];
        range.lastFormula = {-1, -1};
        visit(row - corners.startRow, column - corners.startColumn, std::bit_cast<double>(bits));
    }
}

// Every cell of the open range from the worksheet's start, in file order as nextRangeCell gives
// them: visitNumber(row, column, number) for a NUMBER record, visitCell(row, column, cell) for any
// other. End, or Failed after nextRangeCell's message.
template <typename VisitNumber, typename VisitCell>
NextCell visitRangeCells(OpenRange& range, const std::string& sourceName, std::ostream& err,
                         VisitNumber visitNumber, VisitCell visitCell) {
    if (!startRangeCells(range, sourceName, err)) return NextCell::Failed;
    int row = 0, column = 0;
    CellContent cell;
    for (;;) {
        takeBufferedNumbers(range, visitNumber);
        const NextCell next = nextRangeCell(range, sourceName, err, row, column, cell);
        if (next != NextCell::Cell) return next;
        if (cell.opcode == opcode::kNumber)
            visitNumber(row, column, cell.number);
        else
            visitCell(row, column, cell);
    }
}

// The cells of one range, by (row, column) inside it; a cell given twice holds the later record.
struct RangeCells {
    int rows = 0;
    int columns = 0;
    std::map<std::pair<int, int>, CellContent> cells;
};

// All the cells of the open range, each as its last record gives it; false after a message when
// the file is damaged or can't be read.
bool gatherRangeCells(OpenRange& range, const std::string& sourceName, std::ostream& err,
                      RangeCells& cells);
// openRange and all its cells; nullopt after its message.
std::optional<RangeCells> readRange(const std::string& path, const std::string& sourceName,
                                    std::string_view rangeName, std::ostream& err);

// Cells already read, as range-data text and as CSV (range_text.h has the forms).
std::string rangeDataText(const RangeCells& range);
std::string csvText(const RangeCells& range);

// The range named rangeName of the worksheet at path as range-data text; nullopt after a message.
std::optional<std::string> readRangeAsText(const std::string& path, const std::string& sourceName,
                                           std::string_view rangeName, std::ostream& err);

}  // namespace worksheet
