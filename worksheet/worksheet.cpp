/*
 * Steps through a worksheet record by record and encodes new records, keeping one invariant:
 * remainingLength counts the body bytes still ahead of the stream. nextRecord skips that many to
 * reach the following header, so functions that consume body bytes lower the count, and those that
 * take a whole record set it to zero. checkFileKind, checkPassword and lookUpRange seek to fixed
 * offsets near the start, so a caller rewinds before walking the records. In an edited copy BOF,
 * RANGE and CPI come first, in that order, because updateDimensions and readCpi expect the stream
 * exactly at their record.
 */
#include "worksheet/worksheet.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ostream>

namespace worksheet {

namespace {

// Room for 15 characters and the NUL that ends them.
constexpr std::size_t kNameFieldLength = 16;
constexpr std::uint16_t kNameBodyLength = 24;  // name field and four corner words
constexpr std::uint16_t kNoCells = 0xFFFF;     // RANGE end corner of a worksheet without cells
// A BLANK with this format carries nothing worth storing, so writeBlank leaves it out.
constexpr std::uint8_t kNoFormat = 0xFF;

// Stores the low byte first whatever the machine's own byte order: 0x0406 becomes 06 04.
void putWord(std::uint8_t* at, std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>(word >> 8);
}

std::uint16_t getWord(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Changes only a to z, so the result doesn't depend on the locale and bytes above 127 stay as they
// are.
std::string upperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// The file-name part of a path: the kind and the extension come from it alone.
std::string_view fileNamePart(const std::string& path) {
    // Cutting the folders off first keeps a dot in a folder name from being taken for the
    // extension: "a.b/DATA.WK1" gives "DATA.WK1".
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string_view(path)
                                      : std::string_view(path).substr(slash + 1);
}

enum class NameRecord { Other, Matches, Unreadable };

// Reads the current NAME or NNAME record: Matches, with its corners, when its name field is
// exactly upperName; Unreadable when the file ends first. A record too short for its corners is
// taken as another name, so the stream stays in step with the record lengths.
NameRecord readNameRecord(WorksheetReader& reader, std::string_view upperName,
                          RangeCorners& corners) {
    // Nothing is consumed here, so remainingLength still covers the whole body and nextRecord
    // skips it correctly.
    if (reader.remainingLength < kNameBodyLength) return NameRecord::Other;
    std::uint8_t body[kNameBodyLength];
    if (!readRecordBytes(reader, body, kNameBodyLength)) return NameRecord::Unreadable;
    std::size_t n = upperName.size();
    // The length test comes first because it keeps body[n] inside the name field. The NUL test
    // makes the match exact: looking for "AB" in a field holding "ABC" finds 'C' at body[2] and
    // fails.
    if (n >= kNameFieldLength || std::memcmp(body, upperName.data(), n) != 0 || body[n] != 0) {
        return NameRecord::Other;
    }
    corners = RangeCorners{getWord(body + 16), getWord(body + 18), getWord(body + 20),
                           getWord(body + 22)};
    return NameRecord::Matches;
}

}  // namespace

std::optional<WorksheetKind> worksheetKindOf(const std::string& fileName) {
    std::string extension = extensionOf(fileName);
    if (extension.empty()) return std::nullopt;
    std::string text = upperAscii(extension.substr(1));
    if (text == "WKS") return WorksheetKind::Wks;
    if (text == "WK1") return WorksheetKind::Wk1;
    if (text == "WRK") return WorksheetKind::Wrk;
    if (text == "WR1") return WorksheetKind::Wr1;
    return std::nullopt;
}

std::string extensionOf(const std::string& fileName) {
    std::string_view name = fileNamePart(fileName);
    // The first dot counts, not the last: "DATA.OLD.WK1" has the extension ".OLD.WK1", for which
    // worksheetKindOf finds no kind.
    std::size_t dot = name.find('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

std::uint16_t versionCode(WorksheetKind kind) {
    switch (kind) {
    case WorksheetKind::Wks: return 0x0404;
    case WorksheetKind::Wrk: return 0x0405;
    case WorksheetKind::Wk1:
    case WorksheetKind::Wr1: return 0x0406;
    }
    // Reached only by a value outside the four enumerators.
    return 0;
}

std::uint16_t lastRow(WorksheetKind kind) { return kind == WorksheetKind::Wks ? 2047 : 8191; }

bool hasCpi(WorksheetKind kind) { return kind == WorksheetKind::Wk1 || kind == WorksheetKind::Wr1; }

bool isSymphony(WorksheetKind kind) {
    return kind == WorksheetKind::Wrk || kind == WorksheetKind::Wr1;
}

bool openWorksheet(WorksheetReader& reader, const std::string& path) {
    // Starting from a fresh reader drops the record state and cell header left from an earlier
    // file.
    reader = WorksheetReader{};
    return openReader(reader.in, path);
}

void closeWorksheet(WorksheetReader& reader) { closeReader(reader.in); }

bool rewindWorksheet(WorksheetReader& reader) {
    reader.currentOpcode = 0;
    // A count left over from the old position would make nextRecord skip that many bytes from byte
    // 0 and miss the BOF record.
    reader.remainingLength = 0;
    return seekReader(reader.in, 0);
}

bool checkFileKind(WorksheetReader& reader, WorksheetKind kind, const std::string& sourceName,
                   std::ostream& err) {
    std::uint16_t code = 1;
    std::uint16_t length = 0;
    std::uint16_t version = 0;
    bool read = rewindWorksheet(reader) && readWord(reader.in, code) &&
                readWord(reader.in, length) && readWord(reader.in, version);
    // On success the stream stands at byte 6, just past the BOF record: four header bytes and the
    // two of the version code.
    if (read && code == opcode::kBof && length == 2 && version == versionCode(kind)) return true;
    err << "The internal type of the file " << sourceName << "\n"
        << "does not match its filename extension.\n";
    return false;
}

bool checkPassword(WorksheetReader& reader, const std::string& sourceName, std::ostream& err) {
    std::uint16_t code = 0;
    // Byte 6 follows the 6-byte BOF record, so checkFileKind should have passed first. A file that
    // can't be read there passes this check. The stream is left inside a record header, so the
    // caller must seek before calling nextRecord; rewindWorksheet and lookUpRange both do.
    if (seekReader(reader.in, 6) && readWord(reader.in, code) && code == opcode::kPassword) {
        err << "The worksheet " << sourceName << " is marked as having\n"
            << "been saved with the password option.  It cannot\n"
            << "be processed in this form. Please resave.\n";
        return false;
    }
    return true;
}

std::optional<RangeCorners> lookUpRange(WorksheetReader& reader, std::string_view upperName) {
    // Enters at the BOF body and sets the state as if its header had just been read. The first
    // nextRecord then skips two bytes and lands on the record at byte 6.
    if (!seekReader(reader.in, 4)) return std::nullopt;
    reader.currentOpcode = opcode::kBof;
    reader.remainingLength = 2;
    bool nameSeen = false;
    for (;;) {
        std::uint16_t code = reader.currentOpcode;
        // Names are looked for only ahead of the cells, which saves reading the whole file when a
        // name is absent.
        if (isCellRecord(code)) return std::nullopt;
        if (code == opcode::kName || code == opcode::kNname) {
            nameSeen = true;
            RangeCorners corners;
            const NameRecord name = readNameRecord(reader, upperName, corners);
            if (name == NameRecord::Unreadable) return std::nullopt;
            if (name == NameRecord::Matches) {
                // The reader moves on to the record after the match. When no further header can be
                // read, the name counts as not found even though its corners were read.
                if (!nextRecord(reader)) return std::nullopt;
                return corners;
            }
        } else if (nameSeen || code == opcode::kEof) {
            // Once a name has been seen, the first record of another kind ends the run, so a NAME
            // record further on is not considered.
            return std::nullopt;
        }
        // Skips whatever readNameRecord left over: one byte of a 25-byte NNAME, or the whole body
        // of a short record.
        if (!nextRecord(reader)) return std::nullopt;
    }
}

bool findRange(WorksheetReader& reader, std::string_view upperName, const std::string& sourceName,
               RangeCorners& range, std::ostream& err) {
    std::optional<RangeCorners> found = lookUpRange(reader, upperName);
    if (found) {
        // range is assigned only on success; after a failure the caller still has its old corners.
        range = *found;
        return true;
    }
    err << "The range " << upperName << " was not found in the\n"
        << "file " << sourceName << "\n";
    return false;
}

bool checkCorner(const RangeCorners& range, WorksheetKind kind, std::string_view upperName,
                 std::ostream& err) {
    // Both coordinates must be at the limit. On a WKS sheet a range ending in the last column at
    // row 2047 is refused, while one ending there at row 2046 passes.
    if (range.endColumn == kColumnTableSize - 1 && range.endRow == lastRow(kind)) {
        err << "The range " << upperName << " was found to contain\n"
            << "the lower right corner cell of the worksheet.\n"
            << "This is assumed to be an error.\n";
        return false;
    }
    return true;
}

bool nextRecord(WorksheetReader& reader) {
    // The unread body has to go first, or its bytes would be taken for the next opcode and length.
    if (!skipBytes(reader.in, reader.remainingLength)) return false;
    // Cleared before the header is read, so that a failure there leaves no stale count behind.
    reader.remainingLength = 0;
    std::uint8_t scratch[4];
    const std::uint8_t* header = takeBytes(reader.in, 4, scratch);
    if (header == nullptr) return false;
    // The EOF record is returned like any other, so a caller's loop has to stop on its opcode.
    reader.currentOpcode = getWord(header);
    reader.remainingLength = getWord(header + 2);
    return true;
}

// To be called once per cell record: a second call would take the cell's value for another header.
bool readCellHeader(WorksheetReader& reader) {
    std::uint8_t scratch[5];
    const std::uint8_t* header =
        reader.remainingLength < 5 ? nullptr : takeBytes(reader.in, 5, scratch);
    if (header == nullptr) return false;
    // What remains is the value alone: an INTEGER record of length 7 leaves 2.
    reader.remainingLength = static_cast<std::uint16_t>(reader.remainingLength - 5);
    reader.cellFormat = header[0];
    reader.cellColumn = getWord(header + 1);
    reader.cellRow = getWord(header + 3);
    return true;
}

bool readRecordBytes(WorksheetReader& reader, std::uint8_t* out, std::size_t count) {
    // The count is tested before anything is read, so a request beyond the record consumes nothing
    // and can't run into the next header.
    if (count > reader.remainingLength || !readBytes(reader.in, out, count)) return false;
    reader.remainingLength = static_cast<std::uint16_t>(reader.remainingLength - count);
    return true;
}

bool readCellContent(WorksheetReader& reader, CellContent& content) {
    // Field by field: a range reader calls this for every cell and keeps the text's storage.
    content.opcode = reader.currentOpcode;
    content.number = 0.0;
    content.prefix = 0;
    content.text.clear();
    std::uint8_t bytes[8];
    switch (reader.currentOpcode) {
    case opcode::kBlank: return true;
    case opcode::kInteger:
        if (!readRecordBytes(reader, bytes, 2)) return false;
        // The word is signed: 0xFFFF reads as -1.
        content.number = static_cast<std::int16_t>(getWord(bytes));
        return true;
    case opcode::kNumber:
    // A FORMULA body starts with its last computed value, stored like a NUMBER; the formula code
    // after it stays unread.
    case opcode::kFormula: {
        if (!readRecordBytes(reader, bytes, 8)) return false;
        std::uint64_t bits = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&bits, bytes, sizeof bits);
        } else {
            // Builds the bits from the highest byte, bytes[7], down to bytes[0], which gives the
            // right value on a machine of any byte order.
            for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
        }
        std::memcpy(&content.number, &bits, sizeof bits);
        return true;
    }
    case opcode::kLabel:
    case opcode::kString: {
        if (reader.currentOpcode == opcode::kLabel) {
            if (!readRecordBytes(reader, bytes, 1)) return false;
            content.prefix = bytes[0];
        }
        // The text ends at the NUL or at the end of the record, whichever comes first, so a label
        // without a NUL is still accepted.
        while (reader.remainingLength > 0) {
            if (!readRecordBytes(reader, bytes, 1)) return false;
            if (bytes[0] == 0) break;
            content.text.push_back(static_cast<char>(bytes[0]));
        }
        return true;
    }
    // Not a cell record. The content has already been reset, so no value of an earlier cell shows
    // through.
    default: return false;
    }
}

bool copyRecord(WorksheetReader& reader, ByteWriter& out) {
    std::uint8_t* header = reserveBytes(out, 4);
    if (header == nullptr) return false;
    putWord(header, reader.currentOpcode);
    // The length written is what is left of the body, so this must be called before any of it is
    // consumed; otherwise the copy would lack its first bytes. For a cell whose header has been
    // read, use copyCellRecord.
    putWord(header + 2, reader.remainingLength);
    if (!copyBytes(reader.in, out, reader.remainingLength)) return false;
    reader.remainingLength = 0;
    return true;
}

bool copyCellRecord(WorksheetReader& reader, ByteWriter& out) {
    // Four bytes of record header and five of cell header, rebuilt from the reader's fields
    // because the stream is already past them.
    std::uint8_t* header = reserveBytes(out, 9);
    if (header == nullptr) return false;
    putWord(header, reader.currentOpcode);
    // Adds back the five bytes readCellHeader took off: 2 left of an INTEGER gives 7 again. This
    // holds only while none of the value has been read.
    putWord(header + 2, static_cast<std::uint16_t>(reader.remainingLength + 5));
    header[4] = reader.cellFormat;
    putWord(header + 5, reader.cellColumn);
    putWord(header + 7, reader.cellRow);
    if (!copyBytes(reader.in, out, reader.remainingLength)) return false;
    reader.remainingLength = 0;
    return true;
}

bool writeRecord(ByteWriter& out, std::uint16_t code, const std::uint8_t* body,
                 std::uint16_t length) {
    std::uint8_t header[4];
    putWord(header, code);
    putWord(header + 2, length);
    return writeBytes(out, header, 4) && writeBytes(out, body, length);
}

bool writeCell(ByteWriter& out, const CellValue& value, std::uint8_t format, std::uint16_t column,
               std::uint16_t row) {
    // Blanks take their own path because one without a format is left out altogether.
    if (value.kind == CellKind::Blank) return writeBlank(out, format, column, row);
    std::uint8_t* header = reserveBytes(out, 9);
    if (header == nullptr) return false;
    // The values of CellKind serve directly as record opcodes.
    putWord(header, static_cast<std::uint16_t>(value.kind));
    // Written as given: it must equal bodyLength plus the five cell header bytes, or a reader
    // would lose step with the records after it.
    putWord(header + 2, value.recordLength);
    header[4] = format;
    putWord(header + 5, column);
    putWord(header + 7, row);
    return writeBytes(out, value.body.data(), value.bodyLength);
}

bool writeBlank(ByteWriter& out, std::uint8_t format, std::uint16_t column, std::uint16_t row) {
    // Leaving the cell out counts as success unless the writer had already failed, so an earlier
    // error still reaches the caller.
    if (format == kNoFormat) return !out.failed;
    std::uint8_t* record = reserveBytes(out, 9);
    if (record == nullptr) return false;
    putWord(record, opcode::kBlank);
    putWord(record + 2, 5);
    record[4] = format;
    putWord(record + 5, column);
    putWord(record + 7, row);
    return true;
}

bool writeRangeRecord(ByteWriter& out, const RangeCorners& corners) {
    std::uint8_t body[8];
    putWord(body, corners.startColumn);
    putWord(body + 2, corners.startRow);
    putWord(body + 4, corners.endColumn);
    putWord(body + 6, corners.endRow);
    return writeRecord(out, opcode::kRange, body, 8);
}

bool writeNameRecord(ByteWriter& out, WorksheetKind kind, std::string_view upperName,
                     const RangeCorners& corners) {
    // Zeroed so that the name field is padded with NULs up to the corner words.
    std::uint8_t body[kNameBodyLength + 1] = {};
    // At most 15 characters are copied, which keeps the last byte of the field NUL; a longer name
    // is cut.
    std::memcpy(body, upperName.data(), std::min(upperName.size(), kNameFieldLength - 1));
    putWord(body + 16, corners.startColumn);
    putWord(body + 18, corners.startRow);
    putWord(body + 20, corners.endColumn);
    putWord(body + 22, corners.endRow);
    if (kind == WorksheetKind::Wks) return writeRecord(out, opcode::kName, body, kNameBodyLength);
    bool oneCell = corners.startColumn == corners.endColumn && corners.startRow == corners.endRow;
    body[kNameBodyLength] = oneCell ? 0 : 1;
    return writeRecord(out, opcode::kNname, body, kNameBodyLength + 1);
}

bool updateDimensions(WorksheetReader& reader, ByteWriter& out, const RangeDataSummary& summary,
                      const std::string& sourceName, std::ostream& err) {
    std::uint8_t record[12];
    // A RANGE of another length would put every later record out of step.
    if (!readBytes(reader.in, record, 12) || getWord(record) != opcode::kRange ||
        getWord(record + 2) != 8) {
        err << sourceName << ": error in DIM area.\n";
        return false;
    }
    // Offsets count from the record header: opcode and length take 0 to 3, the start corner 4 to
    // 7, the end corner 8 to 11. The start corner is written back unchanged.
    std::uint16_t endColumn = getWord(record + 8);
    std::uint16_t endRow = getWord(record + 10);
    if (summary.hasValues) {
        // The end corner only grows: with endRow 10, a maxRow of 20 gives 20 and a maxRow of 5
        // leaves 10. The marker for no cells needs its own test because 0xFFFF is the largest word
        // and would never compare as smaller.
        if (endColumn < summary.maxColumn || endColumn == kNoCells) endColumn = summary.maxColumn;
        if (endRow < summary.maxRow || endRow == kNoCells) endRow = summary.maxRow;
    }
    putWord(record + 8, endColumn);
    putWord(record + 10, endRow);
    reader.remainingLength = 0;
    return writeBytes(out, record, 12);
}

bool readCpi(WorksheetReader& reader, ColumnTable& table, const std::string& sourceName,
             std::ostream& err) {
    std::uint16_t code = 0;
    std::uint16_t length = 0;
    // Each entry is three words: column, first row and last row. A length that is no multiple of 6
    // can't be split into entries.
    bool good = readWord(reader.in, code) && readWord(reader.in, length) && code == opcode::kCpi &&
                length % 6 == 0;
    for (unsigned entry = 0; good && entry < length / 6u; ++entry) {
        std::uint8_t bytes[6];
        // The column is checked before it is used as an index into table.
        good = readBytes(reader.in, bytes, 6) && getWord(bytes) < kColumnTableSize;
        if (!good) break;
        ColumnExtent& extent = table[getWord(bytes)];
        std::uint16_t first = getWord(bytes + 2);
        std::uint16_t last = getWord(bytes + 4);
        if (!extent.used) {
            extent = ColumnExtent{true, first, last};
        } else {
            // A column listed twice, or already in the table, gets the span covering both: rows 3
            // to 9 and 1 to 5 become 1 to 9.
            extent.firstRow = std::min(extent.firstRow, first);
            extent.lastRow = std::max(extent.lastRow, last);
        }
    }
    reader.remainingLength = 0;
    // Entries merged before the bad one stay in table, so after a failure it is only partly
    // filled.
    if (!good) err << sourceName << ": error in CPI area.\n";
    return good;
}

bool writeCpi(ByteWriter& out, const ColumnTable& table, std::ostream& err) {
    std::uint16_t used = 0;
    // The used columns are counted first because the record's length comes before its entries:
    // three used columns give a length of 18.
    for (const ColumnExtent& extent : table) used = static_cast<std::uint16_t>(used + extent.used);
    std::uint8_t header[4];
    putWord(header, opcode::kCpi);
    putWord(header + 2, static_cast<std::uint16_t>(6 * used));
    bool written = writeBytes(out, header, 4);
    // The loop ends at the first failed write, so the error is printed once.
    for (std::size_t column = 0; written && column < table.size(); ++column) {
        if (!table[column].used) continue;
        std::uint8_t entry[6];
        putWord(entry, static_cast<std::uint16_t>(column));
        putWord(entry + 2, table[column].firstRow);
        putWord(entry + 4, table[column].lastRow);
        written = writeBytes(out, entry, 6);
    }
    if (!written) err << "Disk error or out of disk space while writing CPI.";
    return written;
}

}  // namespace worksheet
