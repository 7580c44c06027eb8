// Lotus 1-2-3 and Symphony worksheet files (WKS, WK1, WRK, WR1) as a stream of records: opcode
// word, length word, body; all words little-endian. Reading goes strictly forward after the
// checks; writing only appends. Records nobody interprets are copied byte for byte.
//
// Reading a worksheet on its own (a range reader): openWorksheet, lookUpRange for a name's corners,
// rewindWorksheet, then nextRecord / readCellHeader / readCellContent until the EOF record.
//
// Functions taking err print their own message there when they fail; the others only report.
#pragma once

#include "worksheet/byte_stream.h"
#include "worksheet/range_data.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace worksheet {

// The kind number of a worksheet, chosen by its file name's extension.
enum class WorksheetKind : std::uint8_t { Wks = 1, Wk1 = 2, Wrk = 3, Wr1 = 4 };

namespace opcode {
constexpr std::uint16_t kBof = 0x00;
constexpr std::uint16_t kEof = 0x01;
constexpr std::uint16_t kRange = 0x06;
constexpr std::uint16_t kName = 0x0B;
constexpr std::uint16_t kBlank = 0x0C;
constexpr std::uint16_t kInteger = 0x0D;
constexpr std::uint16_t kNumber = 0x0E;
constexpr std::uint16_t kLabel = 0x0F;
constexpr std::uint16_t kFormula = 0x10;
constexpr std::uint16_t kString = 0x33;
constexpr std::uint16_t kZoom = 0x42;
constexpr std::uint16_t kSymsplit = 0x43;
constexpr std::uint16_t kNname = 0x47;
constexpr std::uint16_t kParse = 0x4A;
constexpr std::uint16_t kPassword = 0x4B;
constexpr std::uint16_t kCpi = 0x96;
}  // namespace opcode

// The kind named by the text after the first "." of the file-name part (case ignored), if any.
std::optional<WorksheetKind> worksheetKindOf(const std::string& fileName);
// The extension of the file-name part from its first "." on (".WK1"), or "" without a ".".
std::string extensionOf(const std::string& fileName);
// The version code the kind's BOF record holds: 0x0404, 0x0406, 0x0405, 0x0406.
std::uint16_t versionCode(WorksheetKind kind);
// The last row of the kind's worksheet, 0-based: 2047 for WKS, 8191 for the others.
std::uint16_t lastRow(WorksheetKind kind);
// Whether the kind carries a CPI record after RANGE (WK1, WR1).
bool hasCpi(WorksheetKind kind);
// Whether the kind is a Symphony worksheet (WRK, WR1).
bool isSymphony(WorksheetKind kind);
// Whether the opcode is a cell record: 0x0C to 0x10 and 0x33.
constexpr bool isCellRecord(std::uint16_t code) {
    return (code >= opcode::kBlank && code <= opcode::kFormula) || code == opcode::kString;
}

// A source worksheet being read, with the record under the read position.
struct WorksheetReader {
    ByteReader in;
    std::uint16_t currentOpcode = 0;
    std::uint16_t remainingLength = 0;  // body bytes of the current record not yet consumed
    std::uint8_t cellFormat = 0;        // the current cell record's 5-byte header, once read
    std::uint16_t cellColumn = 0;
    std::uint16_t cellRow = 0;
};

// Opens path for reading; false when it can't be opened.
bool openWorksheet(WorksheetReader& reader, const std::string& path);
// Closes the file.
void closeWorksheet(WorksheetReader& reader);
// Goes back to byte 0 with nothing left of a current record, so nextRecord reads the BOF record.
bool rewindWorksheet(WorksheetReader& reader);

// The BOF record is opcode 0, length 2 and the kind's version code; else prints "The internal type
// of the file <sourceName>" / "does not match its filename extension.".
bool checkFileKind(WorksheetReader& reader, WorksheetKind kind, const std::string& sourceName,
                   std::ostream& err);
// The record after BOF is no password record (0x4B); else prints the three "marked as having ...
// Please resave." lines.
bool checkPassword(WorksheetReader& reader, const std::string& sourceName, std::ostream& err);
// The corners of the NAME or NNAME record whose name field is exactly upperName (compared byte
// for byte within the 16-byte field), searched from BOF up to the first cell record, the end of
// the one run of name records, EOF or the end of the file.
std::optional<RangeCorners> lookUpRange(WorksheetReader& reader, std::string_view upperName);
// lookUpRange; when not found prints "The range <name> was not found in the" / "file <source>".
bool findRange(WorksheetReader& reader, std::string_view upperName, const std::string& sourceName,
               RangeCorners& range, std::ostream& err);
// The range doesn't end at column IV of the kind's last row; else prints the three "lower right
// corner cell" lines.
bool checkCorner(const RangeCorners& range, WorksheetKind kind, std::string_view upperName,
                 std::ostream& err);

// Skips what is left of the current record and reads the next opcode and length; false when the
// file ends first or a read fails.
bool nextRecord(WorksheetReader& reader);
// Reads the current cell record's format byte, column and row (remainingLength drops by 5);
// false when the record is shorter or the file ends.
bool readCellHeader(WorksheetReader& reader);
// Reads count bytes of the current record's body; false beyond the record or the file.
bool readRecordBytes(WorksheetReader& reader, std::uint8_t* out, std::size_t count);

// A cell's value as a range reader wants it.
struct CellContent {
    std::uint16_t opcode = 0;  // BLANK, INTEGER, NUMBER, LABEL, FORMULA or STRING
    double number = 0.0;       // INTEGER, NUMBER, and the value stored with a FORMULA
    std::uint8_t prefix = 0;   // LABEL: the alignment prefix ("'", "^", "\"", ...)
    std::string text;          // LABEL and STRING: the characters up to the NUL
};
// After readCellHeader: reads the value of the current cell record (the rest of the record is
// left for nextRecord to skip); false when the record is too short for its kind or the file ends.
bool readCellContent(WorksheetReader& reader, CellContent& content);

// Writes the current record whole: opcode, remainingLength, then that many body bytes copied.
bool copyRecord(WorksheetReader& reader, ByteWriter& out);
// Writes the current cell record whose header has been read: opcode, remainingLength + 5, the
// header, then the rest of the body copied.
bool copyCellRecord(WorksheetReader& reader, ByteWriter& out);

// Encoders: each appends one record and returns false once the writer has failed.
// Any record: opcode, length, body.
bool writeRecord(ByteWriter& out, std::uint16_t code, const std::uint8_t* body,
                 std::uint16_t length);
// The cell record of value at (column, row) with format; a BLANK with format 0xFF writes nothing.
bool writeCell(ByteWriter& out, const CellValue& value, std::uint8_t format, std::uint16_t column,
               std::uint16_t row);
// A BLANK record (0x0C, 5, format, column, row); nothing when format is 0xFF.
bool writeBlank(ByteWriter& out, std::uint8_t format, std::uint16_t column, std::uint16_t row);
// A RANGE record with the four corner words.
bool writeRangeRecord(ByteWriter& out, const RangeCorners& corners);
// NAME (WKS, 24 bytes) or NNAME (others, 25 bytes, type 0 for one cell, else 1) for upperName.
bool writeNameRecord(ByteWriter& out, WorksheetKind kind, std::string_view upperName,
                     const RangeCorners& corners);

// Right after BOF has been copied: reads the RANGE record and writes it with its end corner
// widened to maxColumn / maxRow (worksheet coordinates) when the data has values; else prints
// "<source>: error in DIM area.".
bool updateDimensions(WorksheetReader& reader, ByteWriter& out, const RangeDataSummary& summary,
                      const std::string& sourceName, std::ostream& err);
// Right after RANGE: reads the CPI record and merges its entries into table; else prints
// "<source>: error in CPI area.".
bool readCpi(WorksheetReader& reader, ColumnTable& table, const std::string& sourceName,
             std::ostream& err);
// Writes the CPI record of the used entries in column order; on a write error prints "Disk error
// or out of disk space while writing CPI.".
bool writeCpi(ByteWriter& out, const ColumnTable& table, std::ostream& err);

}  // namespace worksheet
