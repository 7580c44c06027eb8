// Test fixtures: worksheets built record by record, a reader of the records back, and a scratch
// folder per test.
#pragma once

#include "rangewriter/worksheet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rwtest {

using Bytes = std::vector<std::uint8_t>;
using rangewriter::WorksheetKind;

struct Record {
    std::uint16_t code = 0;
    Bytes body;
};

// A worksheet under construction: append records, then take bytes.
struct Sheet {
    Bytes bytes;
};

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

void writeFile(const std::string& path, const Bytes& bytes);
void writeText(const std::string& path, const std::string& text);
Bytes readFile(const std::string& path);
bool fileExists(const std::string& path);

// A fresh folder under the temporary directory, removed with its files at the end of the test.
struct ScratchDir {
    std::string path;
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// The path of the putrange program the tests run.
const char* putrangeProgram();
// text quoted for the shell.
std::string shellQuoted(const std::string& text);
// Runs a shell command line in folder dir; the exit status, or -1 when it didn't exit.
int runInFolder(const std::string& dir, const std::string& command);
// Runs putrange with args in dir, its output in dir/stdout.txt and dir/stderr.txt; a run that
// takes longer than a minute is ended (status 124).
int runPutrangeIn(const std::string& dir, const std::vector<std::string>& args,
                  const std::string& input = "");
// A file's text.
std::string readText(const std::string& path);

// A test-name suffix made of a case's description: letters and digits, "_" for the rest.
std::string caseName(const char* what);

// The index of the first byte where two byte strings differ, or -1 when they are equal.
long firstDifference(const Bytes& a, const Bytes& b);

}  // namespace rwtest
