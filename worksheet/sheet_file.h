// A worksheet of another program read whole, record by record, for namerange to write again: every
// record's opcode and body as the file holds them, and whatever follows the EOF record.
#pragma once

#include "worksheet/range_reading.h"
#include "worksheet/worksheet.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace worksheet {

struct SheetRecord {
    std::uint16_t code = 0;
    std::size_t offset = 0;  // of the body in SheetFile::bodies
    std::uint16_t length = 0;
};

struct SheetFile {
    WorksheetKind kind{};
    std::vector<SheetRecord> records;   // BOF first, EOF last
    std::vector<std::uint8_t> bodies;   // the records' bodies, one after the other
    std::vector<std::uint8_t> trailer;  // the bytes after EOF, copied as they stand
};

// The largest worksheet read: well above a full WK1 (8192 rows of 256 cells), so an endless or
// foreign file ends in a message, not in all of the memory.
constexpr std::uint64_t kLargestSheet = 128u << 20;

// The worksheet at path, its kind from sourceName's extension; nullopt after a message on err when
// the kind is none of the four or not the file's, the file is password-protected, larger than
// kLargestSheet, or can't be read safely: a record running past the end, no EOF record, a cell
// record too short for its header or beyond column IV, a name record too short for its corners.
std::optional<SheetFile> readSheetFile(const std::string& path, const std::string& sourceName,
                                       std::ostream& err);

// The body of a record.
inline const std::uint8_t* bodyOf(const SheetFile& sheet, const SheetRecord& record) {
    return sheet.bodies.data() + record.offset;
}

// The index of the first record of the names a range is looked up by (the one run of NAME or
// NNAME records before the first cell record) and the index past its last; both equal where the
// run would go when there is none: before the first cell record, else before EOF.
struct NameRun {
    std::size_t begin = 0;
    std::size_t end = 0;
};
NameRun nameRunOf(const SheetFile& sheet);

// The names of that run, in file order.
std::vector<RangeName> rangeNamesOf(const SheetFile& sheet);

}  // namespace worksheet
