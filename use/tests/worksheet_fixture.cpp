/*
 * Builds a worksheet in memory as a run of records and writes it to disk in one go. Each record is
 * an opcode word, a length word and the body, appended in call order, so beginWorksheet comes
 * first and finishWorksheet last.
 */
#include "worksheet_fixture.h"

#include <cstring>
#include <fstream>

namespace use_test {

namespace {

// Low byte first: 300 (0x012C) goes out as 2C 01. Bits above the sixteenth are dropped.
void word(std::vector<std::uint8_t>& out, int value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void record(WorksheetFixture& sheet, int opcode, const std::vector<std::uint8_t>& body) {
    word(sheet.bytes, opcode);
    word(sheet.bytes, static_cast<int>(body.size()));
    sheet.bytes.insert(sheet.bytes.end(), body.begin(), body.end());
}

constexpr std::uint8_t kDefaultFormat = 0xFF;

std::vector<std::uint8_t> cellHeader(int column, int row) {
    std::vector<std::uint8_t> body{kDefaultFormat};
    word(body, column);
    word(body, row);
    return body;
}

}  // namespace

WorksheetFixture beginWorksheet(int lastColumn, int lastRow) {
    WorksheetFixture sheet;
    record(sheet, 0x00, {0x04, 0x04});
    std::vector<std::uint8_t> range;
    for (int value : {0, 0, lastColumn, lastRow}) word(range, value);
    record(sheet, 0x06, range);
    return sheet;
}

void addName(WorksheetFixture& sheet, const std::string& name, int startColumn, int startRow,
             int endColumn, int endRow) {
    // Copying at most 15 characters into 16 zeroed bytes keeps a zero after the name and puts the
    // corners at offset 16 whatever its length.
    std::vector<std::uint8_t> body(16, 0);
    std::memcpy(body.data(), name.data(), std::min<std::size_t>(name.size(), 15));
    for (int value : {startColumn, startRow, endColumn, endRow}) word(body, value);
    record(sheet, 0x0B, body);
}

void addNumber(WorksheetFixture& sheet, int column, int row, double value) {
    std::vector<std::uint8_t> body = cellHeader(column, row);
    std::uint8_t bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);  // little-endian IEEE double, as the format has it
    body.insert(body.end(), bytes, bytes + 8);
    record(sheet, 0x0E, body);
}

void addLabel(WorksheetFixture& sheet, int column, int row, const std::string& text) {
    std::vector<std::uint8_t> body = cellHeader(column, row);
    // The apostrophe is the 1-2-3 prefix for a left-aligned label, and the zero ends the text:
    // "AB" makes a 9-byte body.
    body.push_back('\'');
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
    record(sheet, 0x0F, body);
}

void finishWorksheet(WorksheetFixture& sheet, const std::string& fileName) {
    // An empty body still gets its length word, so this record is four bytes: 01 00 00 00.
    record(sheet, 0x01, {});
    std::ofstream out(fileName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(sheet.bytes.data()),
              static_cast<std::streamsize>(sheet.bytes.size()));
}

}  // namespace use_test
