// A tiny Lotus 1-2-3 (.WKS) worksheet built record by record, for tests that need a real file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace use_test {

struct WorksheetFixture {
    std::vector<std::uint8_t> bytes;
};

// BOF (version 0x0404) and the RANGE record of the active area.
WorksheetFixture beginWorksheet(int lastColumn, int lastRow);
// A NAME record: the name (at most 15 characters) and its corners, 0-based.
void addName(WorksheetFixture& sheet, const std::string& name, int startColumn, int startRow,
             int endColumn, int endRow);
void addNumber(WorksheetFixture& sheet, int column, int row, double value);
void addLabel(WorksheetFixture& sheet, int column, int row, const std::string& text);
// The EOF record, then the bytes written to the file.
void finishWorksheet(WorksheetFixture& sheet, const std::string& fileName);

}  // namespace use_test
