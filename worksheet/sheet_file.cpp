/*
 * Loads a worksheet into one vector of record bodies and a list saying where each lies, then finds
 * the range names in it. The file's name, size, kind and password are checked before the records
 * are read. Each record is checked before it joins the list, so nameRunOf and rangeNamesOf, which
 * work on the finished SheetFile, read cell columns and name corners without testing lengths
 * again.
 */
#include "worksheet/sheet_file.h"

#include <cstring>
#include <ostream>

namespace worksheet {
namespace {

constexpr std::uint16_t kCellHeader = 5;                // format byte, column word, row word
constexpr std::size_t kNameField = 16;                  // the characters, then NUL bytes
constexpr std::uint16_t kNameCorners = kNameField + 8;  // name field, four corner words

// Low byte first, whatever the host's order: bytes 2C 01 give 0x012C, which is 300.
std::uint16_t wordAt(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

bool isNameRecord(std::uint16_t code) { return code == opcode::kName || code == opcode::kNname; }

// Why the record can't be taken as it stands, or nullptr when it can.
const char* damageOf(const SheetFile& sheet, const SheetRecord& record) {
    if (isCellRecord(record.code)) {
        if (record.length < kCellHeader) return "a cell record too short for its cell";
        // The column word follows the format byte. Column tables are indexed with it later, so it
        // has to lie below their size.
        if (wordAt(bodyOf(sheet, record) + 1) >= kColumnTableSize) return "a cell beyond column IV";
    }
    if (isNameRecord(record.code) && record.length < kNameCorners)
        return "a name record too short for its corners";
    return nullptr;
}

// Reads the records from BOF to EOF into sheet; false after a message.
bool readRecords(WorksheetReader& reader, SheetFile& sheet, const std::string& sourceName,
                 std::ostream& err) {
    // Counts whole records, four header bytes and the body, to tell two endings apart. After one
    // record with a 2-byte body it is 6: a 6-byte file ended between records, an 8-byte one inside
    // the next header.
    std::uint64_t consumed = 0;
    for (;;) {
        if (!nextRecord(reader)) {
            if (reader.in.failed)
                err << "namerange: cannot read " << sourceName << "\n";
            else if (consumed == reader.in.fileSize)
                err << "namerange: " << sourceName << " ends without its EOF record.\n";
            else
                err << "namerange: " << sourceName << " ends inside a record.\n";
            return false;
        }
        // The record keeps an offset, not a pointer, because bodies may move as it grows.
        const SheetRecord record{reader.currentOpcode, sheet.bodies.size(), reader.remainingLength};
        sheet.bodies.resize(sheet.bodies.size() + record.length);
        if (!readRecordBytes(reader, sheet.bodies.data() + record.offset, record.length)) {
            err << "namerange: " << sourceName << ": a record of " << record.length
                << " bytes runs past the end of the file.\n";
            return false;
        }
        if (const char* damage = damageOf(sheet, record)) {
            err << "namerange: " << sourceName << " holds " << damage << ".\n";
            return false;
        }
        sheet.records.push_back(record);
        consumed += 4u + record.length;
        if (record.code == opcode::kEof) return true;
    }
}

}  // namespace

std::optional<SheetFile> readSheetFile(const std::string& path, const std::string& sourceName,
                                       std::ostream& err) {
    const std::optional<WorksheetKind> kind = worksheetKindOf(sourceName);
    if (!kind) {
        err << "namerange: " << sourceName
            << " is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n";
        return std::nullopt;
    }
    WorksheetReader reader;
    if (!openWorksheet(reader, path)) {
        err << "namerange: cannot open " << sourceName << "\n";
        return std::nullopt;
    }
    // Has to precede the reserve below, which allocates as much as the file's size says.
    if (reader.in.fileSize > kLargestSheet) {
        err << "namerange: " << sourceName << " is larger than a worksheet can be.\n";
        return std::nullopt;
    }
    if (!checkFileKind(reader, *kind, sourceName, err) || !checkPassword(reader, sourceName, err))
        return std::nullopt;
    SheetFile sheet;
    sheet.kind = *kind;
    sheet.bodies.reserve(reader.in.fileSize);
    if (!rewindWorksheet(reader) || !readRecords(reader, sheet, sourceName, err))
        return std::nullopt;
    for (int byte = readByte(reader.in); byte >= 0; byte = readByte(reader.in))
        sheet.trailer.push_back(static_cast<std::uint8_t>(byte));
    // The loop ends alike at the end of the file and on a read error; only this flag tells them
    // apart.
    if (reader.in.failed) {
        err << "namerange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }
    return sheet;
}

// Skips BOF, then stops at the first name or cell record, or at the last record, EOF. With BOF,
// RANGE, NAME, NAME, a cell and EOF the run is 2 to 4; without the names it is 2 to 2, the cell's
// index.
NameRun nameRunOf(const SheetFile& sheet) {
    const std::vector<SheetRecord>& records = sheet.records;
    std::size_t at = 1;
    while (at + 1 < records.size() && !isNameRecord(records[at].code) &&
           !isCellRecord(records[at].code))
        ++at;
    NameRun run{at, at};
    while (run.end + 1 < records.size() && isNameRecord(records[run.end].code)) ++run.end;
    return run;
}

std::vector<RangeName> rangeNamesOf(const SheetFile& sheet) {
    const NameRun run = nameRunOf(sheet);
    std::vector<RangeName> names;
    // Each record gives one entry, duplicates and empty names included, so that names[i -
    // run.begin] belongs to records[i].
    for (std::size_t i = run.begin; i < run.end; ++i) {
        const std::uint8_t* body = bodyOf(sheet, sheet.records[i]);
        const char* field = reinterpret_cast<const char*>(body);
        // A name that fills its field has no NUL after it, so the search stops at 16 characters.
        names.push_back(
            {std::string(field, ::strnlen(field, 16)),
             {wordAt(body + 16), wordAt(body + 18), wordAt(body + 20), wordAt(body + 22)}});
    }
    return names;
}

}  // namespace worksheet
