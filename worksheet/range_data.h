// The range-data file (format TVA): a header line "rows,columns" and one line per row of
// comma-separated cells (numbers, quoted labels, NA/NaN/ERR, or nothing). The file is read twice
// and never held in memory: checkRangeData validates it whole and leaves a RangeDataSummary, then
// readCellValue hands over one cell at a time, converted to a worksheet cell value.
//
// Every function that can fail prints its own message to err and returns false.
#pragma once

#include "worksheet/byte_stream.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace worksheet {

constexpr std::uint16_t kMaxRowCount = 8192;
constexpr std::size_t kMaxLabelLength = 240;
constexpr std::size_t kColumnTableSize = 256;  // worksheet columns A to IV

// Rows of one column that hold data: firstRow to lastRow, inclusive. Vacant unless used.
struct ColumnExtent {
    bool used = false;
    std::uint16_t firstRow = 0;
    std::uint16_t lastRow = 0;
};
using ColumnTable = std::array<ColumnExtent, kColumnTableSize>;

// What the check pass learns about the data; maxRow and maxColumn are 0-based cell indexes of
// the last non-empty cells (0 when there is none), until the merge moves them to the worksheet.
struct RangeDataSummary {
    std::uint16_t rowCount = 0;     // 0..8192
    std::uint16_t columnCount = 0;  // 1..9999
    bool hasValues = false;
    std::uint16_t maxRow = 0;
    std::uint16_t maxColumn = 0;
    ColumnTable columnTable{};
};

// The worksheet record that carries a cell: its opcode.
enum class CellKind : std::uint8_t { Blank = 0x0C, Number = 0x0E, Label = 0x0F };

// One data cell as a worksheet cell record without its 5-byte header (format, column, row), which
// recordLength counts nevertheless: 5 (BLANK), 13 (NUMBER), 7 + n (LABEL of n characters).
// body: NUMBER the little-endian IEEE double; LABEL the prefix byte, the characters, a NUL; the
// bytes from bodyLength on are unspecified.
struct CellValue {
    CellKind kind = CellKind::Blank;
    std::uint16_t recordLength = 5;
    std::uint16_t bodyLength = 0;
    std::array<std::uint8_t, kMaxLabelLength + 2> body;
};

// Inclusive corners of a worksheet range (columns 0..255, rows 0-based).
struct RangeCorners {
    std::uint16_t startColumn = 0;
    std::uint16_t startRow = 0;
    std::uint16_t endColumn = 0;
    std::uint16_t endRow = 0;
};

// An open range-data file between the check pass and the write pass.
struct RangeDataFile {
    ByteReader in;
    std::string name;             // as shown in messages, with ".TVA" when it was added
    std::uint64_t dataStart = 0;  // byte offset of the first data line
    std::uint64_t rawOffset = 0;  // bytes consumed so far
    int pushedBack = -2;          // one character pushed back, or -2 for none
    bool ended = false;           // a Ctrl-Z has ended the text
    unsigned row = 0;             // of the write pass's next cell, from 0
    unsigned column = 0;
    bool beyondRange = false;  // the last number derived lies beyond a double's range
};

// The name with ".TVA" appended when its file-name part holds no "." at all.
std::string rangeDataFileName(const std::string& name);

// Opens and checks the whole file; on success the summary is filled in and the file stays open at
// its first data line. On failure prints "Can't open ...", or the reason line and (for a cell)
// the "Error found at (1-based) row,col" line.
bool checkRangeData(RangeDataFile& file, const std::string& name, RangeDataSummary& summary,
                    std::ostream& err);

// The summary checkRangeData leaves for range data of rows x columns cells that all hold values
// (rows up to kMaxRowCount, columns from 1 up to kColumnTableSize).
RangeDataSummary summaryOfFullRange(std::uint16_t rows, std::uint16_t columns);

// Reads the next cell of the write pass and the delimiter after it (the line end when isLastCell,
// else ","); on failure prints "Error: <name>: error while deriving.". A number beyond a double's
// range is taken as ERR, and said on err with its row and column, led by the program's name.
bool readCellValue(RangeDataFile& file, bool isLastCell, CellValue& value, std::ostream& err);

// Closes the file.
void closeRangeData(RangeDataFile& file);

// The NUMBER value of a double, as the reader makes it of the number's text.
CellValue numberValue(double number);
// The double a NUMBER value carries (NA is -infinity, ERR +infinity); 0 for other kinds.
double cellNumber(const CellValue& value);
// The characters of a LABEL value without prefix and NUL; empty for other kinds.
std::string_view cellLabel(const CellValue& value);

// Whether the target range is at least rowCount rows high and columnCount columns wide; else
// prints "TVA dimensions too large.". (Columns beyond IV are refused when the merge moves the
// column table onto the worksheet.)
bool checkFit(const RangeDataSummary& summary, const RangeCorners& range, std::ostream& err);

}  // namespace worksheet
