/*
 * Opens a worksheet, checks that its beginning matches its file extension, lists its named ranges
 * and reads the cells of one range. openRange must succeed first, then startRangeCells rewinds the
 * file, and nextRangeCell walks the records from there; gatherRangeCells does the last two steps
 * and collects the result in a map. The OpenRange carries the reader's position, the corners and
 * the last formula cell from call to call, so one range can have just one walk under way. Failures
 * while opening or reading put a message on err.
 */
#include "worksheet/range_reading.h"

#include "console/file_names.h"
#include "filelib/destination.h"

#include <fcntl.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <utility>

namespace worksheet {
namespace {

constexpr std::size_t kNameField = 16;  // a NAME record's name: the characters and NUL bytes
// One byte of the field is kept for the NUL, which leaves 16 - 1 = 15 characters.
constexpr std::size_t kLongestRangeName = kNameField - 1;

std::string upper(std::string_view text) {
    std::string result(text);
    // std::toupper is undefined for negative values, so characters above 127 need the cast where
    // char is signed.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Whether the file begins as a worksheet of the kind does: BOF, then no password record.
bool checkBeginning(WorksheetReader& reader, WorksheetKind kind, const std::string& sourceName,
                    std::ostream& err) {
    std::uint16_t code = 1, length = 0, version = 0, next = 0;
    const bool read = rewindWorksheet(reader) && readWord(reader.in, code) &&
                      readWord(reader.in, length) && readWord(reader.in, version);
    // An input error is told apart from a file that is just too short, which the next check
    // reports as no worksheet.
    if (!read && reader.in.failed) {
        err << "getrange: cannot read " << sourceName << "\n";
        return false;
    }
    if (!read || code != opcode::kBof || length != 2 ||
        (version != 0x0404 && version != 0x0405 && version != 0x0406)) {
        err << "getrange: " << sourceName
            << " is not a worksheet (no 1-2-3 or Symphony beginning record).\n";
        return false;
    }
    // The version is one of the three accepted above, but belongs to a different extension.
    if (version != versionCode(kind)) {
        err << "getrange: the internal type of " << sourceName
            << " does not match its filename extension.\n";
        return false;
    }
    // A file that ends after its BOF record passes. The position is now inside the second record,
    // which is why readRangeNames rewinds before it reads records.
    if (readWord(reader.in, next) && next == opcode::kPassword) {
        err << "getrange: " << sourceName
            << " was saved with the password option; resave it without one.\n";
        return false;
    }
    return true;
}

// The kind comes from sourceName, while path is what gets opened, so the two names may differ. The
// name is checked before the file is touched.
bool openChecked(WorksheetReader& reader, WorksheetKind& kind, const std::string& path,
                 const std::string& sourceName, std::ostream& err) {
    const std::optional<WorksheetKind> named = worksheetKindOf(sourceName);
    if (!named) {
        err << "getrange: " << sourceName
            << " is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n";
        return false;
    }
    kind = *named;
    if (!openWorksheet(reader, path)) {
        err << "getrange: cannot open " << sourceName << ": " << std::strerror(errno) << "\n";
        return false;
    }
    return checkBeginning(reader, kind, sourceName, err);
}

// Whether the range starts before it ends and lies within the kind's worksheet.
bool cornersPossible(const RangeCorners& range, WorksheetKind kind) {
    // The first two comparisons also guarantee that openRange's row and column counts are at least
    // 1.
    return range.startColumn <= range.endColumn && range.startRow <= range.endRow &&
           range.endColumn <= 255 && range.endRow <= lastRow(kind);
}

}  // namespace

std::optional<std::string> findFileIgnoringCase(const std::string& path) {
    const std::string resolved = console::resolveFileName(path);
    const int descriptor = console::openRegularFile(resolved, O_RDONLY);
    // A file that is there but may not be read is found: reading it then says it cannot be opened.
    if (descriptor < 0 && errno != EACCES) return std::nullopt;
    if (descriptor >= 0) ::close(descriptor);
    return resolved;
}

std::string notFoundText(const std::string& path) {
    const std::string kind = filelib::otherKindAt(console::resolveFileName(path));
    return kind.empty() ? "not found." : "is " + kind + ", not a regular file.";
}

std::string cellName(unsigned column, unsigned row) {
    std::string letters;
    // The letters are base 26 without a zero, hence the n - 1 in both places. Column 255 starts as
    // n = 256: 255 % 26 = 21 gives V, n becomes 9, 8 % 26 = 8 gives I, n becomes 0, and the result
    // is IV.
    for (unsigned n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string cornersText(const RangeCorners& corners) {
    return cellName(corners.startColumn, corners.startRow) + ".." +
           cellName(corners.endColumn, corners.endRow);
}

std::optional<std::string> rangeNameOf(const std::string& name) {
    if (name.empty() || name.size() > kLongestRangeName) return std::nullopt;
    std::string upper = name;
    for (char& c : upper) {
        // Bytes above 127 are refused whether char is signed (negative, so below the blank) or
        // unsigned (above the tilde).
        if (c <= ' ' || c > '~') return std::nullopt;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::optional<NamedArgument> namedArgumentOf(const std::string& argument, const char* program,
                                             const char* valueWord, std::ostream& err) {
    // The first equals sign divides the argument, so the value may hold more of them or be empty:
    // SALES=A=B gives the name SALES and the value A=B. An argument that starts with the sign has
    // an empty name and gets the second message.
    const std::size_t equals = argument.find('=');
    if (equals == std::string::npos) {
        err << program << ": " << argument << " is not NAME=" << valueWord << "\n";
        return std::nullopt;
    }
    std::optional<std::string> name = rangeNameOf(argument.substr(0, equals));
    if (!name) {
        err << program << ": " << argument << ": a range name has 1 to 15 characters, no blanks\n";
        return std::nullopt;
    }
    return NamedArgument{std::move(*name), argument.substr(equals + 1)};
}

void printRangeNames(const std::vector<RangeName>& names, const std::string& sourceName,
                     std::ostream& out) {
    if (names.empty()) out << sourceName << " has no named ranges.\n";
    for (const RangeName& name : names)
        out << name.name << "\t" << cornersText(name.corners) << "\n";
}

std::optional<std::vector<RangeName>> readRangeNames(const std::string& path,
                                                     const std::string& sourceName,
                                                     std::ostream& err) {
    WorksheetReader reader;
    WorksheetKind kind{};
    if (!openChecked(reader, kind, path, sourceName, err)) return std::nullopt;
    if (!rewindWorksheet(reader)) {
        err << "getrange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }
    // The rule of the range lookup: names stand in one run before the first cell record.
    std::vector<RangeName> names;
    // Other records before the first name are skipped; once a name has been taken, the first
    // record of another kind ends the run.
    while (nextRecord(reader) && reader.currentOpcode != opcode::kEof &&
           !isCellRecord(reader.currentOpcode)) {
        const bool isName =
            reader.currentOpcode == opcode::kName || reader.currentOpcode == opcode::kNname;
        if (!isName) {
            if (names.empty()) continue;
            break;
        }
        // The name field is followed by four 16-bit words, 24 bytes in all. A shorter record
        // counts as damaged.
        std::uint8_t body[kNameField + 8];
        if (!readRecordBytes(reader, body, sizeof body)) {
            err << "getrange: " << sourceName << " holds a damaged name record.\n";
            return std::nullopt;
        }
        const auto word = [&](std::size_t at) {
            // Words are stored low byte first: the bytes 02 01 make 0x0102, or 258.
            return static_cast<std::uint16_t>(body[at] | body[at + 1] << 8);
        };
        const char* field = reinterpret_cast<const char*>(body);
        // strnlen stops at the field's end when no NUL is there, so a full field doesn't run on
        // into the corners. The words follow in the order of RangeCorners: start column, start
        // row, end column, end row. They are listed unchecked; openRange is what refuses
        // impossible ones.
        names.push_back(
            {std::string(field, ::strnlen(field, kNameField)),
             {word(kNameField), word(kNameField + 2), word(kNameField + 4), word(kNameField + 6)}});
    }
    // The loop also ends when nextRecord fails, so an input error must be told from a normal end
    // before the names are returned.
    if (reader.in.failed) {
        err << "getrange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }
    return names;
}

bool openRange(OpenRange& range, const std::string& path, const std::string& sourceName,
               std::string_view rangeName, std::ostream& err) {
    WorksheetKind kind{};
    if (!openChecked(range.reader, kind, path, sourceName, err)) return false;
    const std::string name = upper(rangeName);
    const std::optional<RangeCorners> corners = lookUpRange(range.reader, name);
    if (!corners) {
        // The words of PUTRANGE's message, on one line.
        err << "getrange: The range " << name << " was not found in the file " << sourceName
            << ".\n";
        return false;
    }
    if (!cornersPossible(*corners, kind)) {
        err << "getrange: the range " << name << " of " << sourceName
            << " has impossible corners.\n";
        return false;
    }
    range.corners = *corners;
    // Corners are inclusive, hence the + 1: A10..B12 has rows 9 to 11 and columns 0 to 1, giving 3
    // rows and 2 columns.
    range.rows = corners->endRow - corners->startRow + 1;
    range.columns = corners->endColumn - corners->startColumn + 1;
    return true;
}

bool startRangeCells(OpenRange& range, const std::string& sourceName, std::ostream& err) {
    // Positions inside the range start at 0, so (-1, -1) matches no cell. Without the reset, a
    // formula from an earlier walk could claim a STRING record of this one.
    range.lastFormula = {-1, -1};
    if (rewindWorksheet(range.reader)) return true;
    err << "getrange: cannot read " << sourceName << "\n";
    return false;
}

// row and column are set only when a cell is returned, but cell is also overwritten by records
// that are then skipped, so its content means nothing after End or Failed.
NextCell nextRangeCell(OpenRange& range, const std::string& sourceName, std::ostream& err, int& row,
                       int& column, CellContent& cell) {
    WorksheetReader& reader = range.reader;
    const RangeCorners& corners = range.corners;
    while (nextRecord(reader) && reader.currentOpcode != opcode::kEof) {
        if (!isCellRecord(reader.currentOpcode)) continue;
        // The header has to be read first: it gives the reader the column and row, and the content
        // follows it in the record.
        if (!readCellHeader(reader) || !readCellContent(reader, cell)) {
            err << "getrange: " << sourceName << " holds a damaged cell record.\n";
            return NextCell::Failed;
        }
        // Cells outside the range leave lastFormula as it is.
        if (reader.cellColumn < corners.startColumn || reader.cellColumn > corners.endColumn ||
            reader.cellRow < corners.startRow || reader.cellRow > corners.endRow)
            continue;
        const std::pair<int, int> at{reader.cellRow - corners.startRow,
                                     reader.cellColumn - corners.startColumn};
        // A STRING record stands for the formula right before it, and for no other cell.
        if (cell.opcode == opcode::kString && at != range.lastFormula) continue;
        // Any returned cell that is no formula clears the mark, the STRING itself included, so a
        // second STRING for the same formula is skipped.
        range.lastFormula = cell.opcode == opcode::kFormula ? at : std::pair<int, int>{-1, -1};
        row = at.first;
        column = at.second;
        return NextCell::Cell;
    }
    // A worksheet that stops without an EOF record still counts as ended, provided that the input
    // did not fail.
    if (!reader.in.failed) return NextCell::End;
    err << "getrange: cannot read " << sourceName << "\n";
    return NextCell::Failed;
}

// On failure, cells keeps whatever was gathered up to that point, so callers must go by the
// result.
bool gatherRangeCells(OpenRange& range, const std::string& sourceName, std::ostream& err,
                      RangeCells& cells) {
    cells = RangeCells{range.rows, range.columns, {}};
    if (!startRangeCells(range, sourceName, err)) return false;
    int row = 0, column = 0;
    CellContent cell;
    NextCell next;
    // Assigning through the key lets a later record replace an earlier one, so a string formula
    // ends up as its STRING record, which comes after the formula.
    while ((next = nextRangeCell(range, sourceName, err, row, column, cell)) == NextCell::Cell)
        cells.cells[{row, column}] = std::move(cell);
    return next == NextCell::End;
}

std::optional<RangeCells> readRange(const std::string& path, const std::string& sourceName,
                                    std::string_view rangeName, std::ostream& err) {
    OpenRange range;
    RangeCells cells;
    if (!openRange(range, path, sourceName, rangeName, err) ||
        !gatherRangeCells(range, sourceName, err, cells))
        return std::nullopt;
    return cells;
}

}  // namespace worksheet
