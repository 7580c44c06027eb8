// Worksheets of 1-2-3 and Symphony built in code, record by record, and read back record by
// record: for the tests and for the sample a new user starts from.
#pragma once

#include "testkit/files.h"
#include "worksheet/worksheet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit {

using worksheet::WorksheetKind;

struct Record {
    std::uint16_t code = 0;
    Bytes body;
};

// A worksheet under construction: append records, then take bytes.
struct Sheet {
    Bytes bytes;
};

// The 8 little-endian bytes of a double.
Bytes doubleBytes(double value);
// A cell record's body: the 5-byte header (format, column, row) followed by `rest`.
Bytes cellBody(std::uint16_t column, std::uint16_t row, const Bytes& rest,
               std::uint8_t format = 0xFF);

// Appends one record: opcode, length, body.
void appendRecord(Bytes& bytes, std::uint16_t code, const Bytes& body);
void addRecord(Sheet& sheet, std::uint16_t code, const Bytes& body);
void addBof(Sheet& sheet, WorksheetKind kind);
void addRange(Sheet& sheet, std::uint16_t c0, std::uint16_t r0, std::uint16_t c1, std::uint16_t r1);
// A CPI record of (column, first row, last row) entries.
void addCpi(Sheet& sheet, const std::vector<std::array<std::uint16_t, 3>>& entries);
// NAME (nname false) or NNAME with the name field holding text.
void addName(Sheet& sheet, const std::string& text, std::uint16_t c0, std::uint16_t r0,
             std::uint16_t c1, std::uint16_t r1, bool nname = true);
void addBlank(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row);
void addInteger(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
                std::int16_t value);
void addNumber(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
               double value);
void addLabel(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
              char prefix, const std::string& text);
// A FORMULA holding value and the formula bytes of "+1" (a constant) ended by the return code.
void addFormula(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
                double value);
void addString(Sheet& sheet, std::uint8_t format, std::uint16_t column, std::uint16_t row,
               const std::string& text);
void addEof(Sheet& sheet);
// BOF, RANGE (given corners), for WK1/WR1 a CPI of the entries given; the usual start.
void addStart(Sheet& sheet, WorksheetKind kind, std::uint16_t endColumn, std::uint16_t endRow,
              const std::vector<std::array<std::uint16_t, 3>>& cpi = {});

// One cell of a whole worksheet: a number, or a label (written with the "'" prefix).
struct SheetCell {
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    bool isLabel = false;
    double number = 0;
    std::string label;
};
inline SheetCell numberCell(std::uint16_t column, std::uint16_t row, double number) {
    return {column, row, false, number, {}};
}
inline SheetCell labelCell(std::uint16_t column, std::uint16_t row, std::string label) {
    return {column, row, true, 0, std::move(label)};
}

struct SheetName {
    std::string upperName;
    worksheet::RangeCorners corners;
};

// A whole worksheet of the kind, in the order a worksheet program expects: BOF, RANGE over the
// cells' used area, CPI (WK1, WR1), the names (encoded by the worksheet library), the cells in
// row order, EOF.
Bytes worksheetBytes(WorksheetKind kind, const std::vector<SheetName>& names,
                     std::vector<SheetCell> cells);

// Writes the bytes to path; false when the file can't be written whole.
bool saveWorksheet(const std::string& path, const Bytes& bytes);

// The records of a worksheet's bytes; stops at the first incomplete one.
std::vector<Record> parseRecords(const Bytes& bytes);

// One cell as read back from records.
struct Cell {
    std::uint16_t code = 0;
    std::uint8_t format = 0;
    std::uint16_t column = 0;
    std::uint16_t row = 0;
    Bytes content;  // the body after the 5-byte header
};
std::vector<Cell> cellsOf(const std::vector<Record>& records);
// The cell at (column, row), or a cell with code 0.
Cell cellAt(const std::vector<Cell>& cells, std::uint16_t column, std::uint16_t row);
double numberOf(const Cell& cell);
std::string labelOf(const Cell& cell);  // text without prefix and NUL

}  // namespace testkit
