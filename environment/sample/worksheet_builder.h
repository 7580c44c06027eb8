// A small writer of 1-2-3 and Symphony worksheets, record by record, for the sample and the
// tests: the records are framed and the names encoded by the worksheet library; this adds the
// cell bodies and the order a worksheet program expects (BOF, RANGE, CPI, names, cells, EOF).
#pragma once

#include "rangewriter/worksheet.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace environment {

using WorksheetBytes = std::vector<std::uint8_t>;

// One cell: a number, or a label (written with the "'" prefix).
struct SheetCell {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    bool isLabel = false;
    double number = 0;
    std::string label;
};
inline SheetCell numberCell(std::uint16_t column, std::uint16_t row, double number) { return {column, row, false, number, {}}; }
inline SheetCell labelCell(std::uint16_t column, std::uint16_t row, std::string label) {
    return {column, row, true, 0, std::move(label)};
}

struct SheetName {
    std::string upperName;
    rangewriter::RangeCorners corners;
};

// Appends one record: opcode, length, body.
void appendRecord(WorksheetBytes& bytes, std::uint16_t opcode, const std::vector<std::uint8_t>& body);
// The 5-byte cell header (format 0xFF, column, row) followed by `rest`: a cell record's body.
std::vector<std::uint8_t> cellBody(std::uint16_t column, std::uint16_t row, const std::vector<std::uint8_t>& rest);
// The 8 little-endian bytes of a double.
std::vector<std::uint8_t> doubleBytes(double value);

// A whole worksheet of the kind: BOF, RANGE over the cells' used area, CPI (WK1, WR1), the names,
// the cells in row order, EOF.
WorksheetBytes worksheetBytes(rangewriter::WorksheetKind kind, const std::vector<SheetName>& names,
                              std::vector<SheetCell> cells);

// Writes the bytes to path; false when the file can't be written whole.
bool saveWorksheet(const std::string& path, const WorksheetBytes& bytes);

}  // namespace environment
