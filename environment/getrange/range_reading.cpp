/*
 * Reads named ranges out of a worksheet and writes one as range data or CSV. A worksheet is opened
 * through openChecked, which settles its kind and checks its password; the name is then looked up,
 * its corners tested, and one pass over the cell records fills a RangeCells keyed by row and
 * column from the range's top left corner. rowsText walks those cells in key order, with a cell
 * formatter for each output form. The finished text is built in memory and goes to a temporary
 * file that is renamed over the output, so a failed read leaves the output alone.
 */
#include "environment/getrange/range_reading.h"

#include "console/file_names.h"
#include "environment/getrange/output_file.h"
#include "use/number_text.h"

#include <fcntl.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>

namespace environment {
namespace {

namespace fs = std::filesystem;
using rangewriter::CellContent;
namespace opcode = rangewriter::opcode;

constexpr std::size_t kMaxLabel = 240;  // the longest label the range-data format carries
constexpr std::size_t kNameField = 16;  // a NAME record's name: the characters and NUL bytes
// One of the sixteen bytes is kept for a closing NUL, which leaves 15 characters.
constexpr std::size_t kLongestRangeName = kNameField - 1;

const char kUsage[] =
    "Usage: getrange WORKSHEET [RANGE OUTPUT]\n"
    "With WORKSHEET alone, lists its named ranges, one a line: the name, a tab, the corners.\n"
    "With RANGE and OUTPUT, writes the named range (case ignored) into OUTPUT: as CSV when OUTPUT\n"
    "ends in .csv, else as the range-data file OUTPUT (.tva added when it has no extension).\n"
    "WORKSHEET is a 1-2-3 or Symphony worksheet (.WKS, .WK1, .WRK or .WR1).\n"
    "  --help     show this help and exit\n"
    "  --version  show the name and version and exit\n"
    "Exit status 0 on success, 1 otherwise (OUTPUT is then untouched).\n";

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool endsWithIgnoringCase(const std::string& text, std::string_view ending) {
    // The length test must come first: for a text shorter than the ending the subtraction would
    // wrap round and substr would throw.
    return text.size() >= ending.size() &&
           upper(text.substr(text.size() - ending.size())) == upper(ending);
}

// NA and ERR are stored as the infinities (and NaN, as other programs write NA).
std::optional<std::string> specialText(double value) {
    if (std::isnan(value) || value == -INFINITY) return "NA";
    if (value == INFINITY) return "ERR";
    return std::nullopt;
}

// A label as the range-data format can hold it: no double quote (it would end the label), no
// line end, at most 240 characters.
std::string rangeDataLabel(std::string text) {
    // Each character is replaced by exactly one other, so the length stays as it was and a CR LF
    // pair becomes two blanks.
    for (char& c : text) {
        if (c == '"') c = '\'';
        if (c == '\r' || c == '\n') c = ' ';
    }
    // The test is needed because resize would pad a shorter label with NUL bytes.
    if (text.size() > kMaxLabel) text.resize(kMaxLabel);
    return "\"" + text + "\"";
}

bool isLabel(const CellContent& cell) {
    return cell.opcode == opcode::kLabel || cell.opcode == opcode::kString;
}

std::string rangeDataCell(const CellContent& cell) {
    if (cell.opcode == opcode::kBlank) return "";
    if (isLabel(cell)) return rangeDataLabel(cell.text);
    // value_or evaluates its argument first, so use::shortestWrittenForm is called for NA and ERR
    // too and its result dropped.
    return specialText(cell.number).value_or(use::shortestWrittenForm(cell.number));
}

// A label that a reader of CSV would take for a number, NA or ERR, or an empty cell.
bool readsAsSomethingElse(const std::string& text) {
    // Returning here for an empty text also lets the code below look at text[0].
    if (text.empty() || upper(text) == "NA" || upper(text) == "ERR") return true;
    double ignored;
    // from_chars takes no leading plus, so the sign is stepped over by hand; otherwise "+5" would
    // go out unquoted and come back as a number.
    const char* begin = text.data() + (text[0] == '+' || text[0] == '-' ? 1 : 0);
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), ignored);
    // The whole text must be used up: "12" counts as a number, "12a" does not. A number too large
    // for a double, such as 1e999, still counts, since only invalid_argument means that no number
    // was found.
    return end == text.data() + text.size() && error != std::errc::invalid_argument;
}

std::string csvCell(const CellContent& cell) {
    if (cell.opcode == opcode::kBlank) return "";
    if (isLabel(cell)) {
        const std::string& text = cell.text;
        // The order of these tests matters: readsAsSomethingElse is true for an empty label, so
        // front() and back() are reached only with at least one character. Blanks at either end
        // are quoted because some CSV readers trim them.
        const bool quoted = text.find_first_of(",\"\r\n") != std::string::npos ||
                            readsAsSomethingElse(text) ||
                            std::isspace(static_cast<unsigned char>(text.front())) ||
                            std::isspace(static_cast<unsigned char>(text.back()));
        if (!quoted) return text;
        std::string field = "\"";
        // A quote inside the field is doubled, so the label a"b is written as "a""b".
        for (char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
        return field + "\"";
    }
    if (const std::optional<std::string> special = specialText(cell.number)) return *special;
    char digits[32];
    // Without a precision to_chars gives the shortest digits that read back to the same double, at
    // most 24 characters, so the buffer cannot run out. It picks the shorter notation: 0.1 stays
    // 0.1, while 100000 becomes 1e+05. No NUL is added, hence the length taken from result.ptr.
    const auto result = std::to_chars(digits, digits + sizeof digits, cell.number);
    return std::string(digits, result.ptr);
}

// One line per row, cells separated by ",", each line ended by CR LF.
std::string rowsText(const RangeCells& range, std::string (*cellText)(const CellContent&)) {
    std::string text;
    // The cells are walked once alongside the grid instead of being looked up, which relies on
    // their being sorted by row, then column, and lying inside rows and columns: one outside would
    // hold next back and blank out all after it. A place without a cell gives an empty field, so a
    // row of two columns with x in the second is ",x".
    auto next = range.cells.begin();
    for (int r = 0; r < range.rows; ++r) {
        for (int c = 0; c < range.columns; ++c) {
            if (c > 0) text += ",";
            if (next != range.cells.end() && next->first == std::pair<int, int>{r, c})
                text += cellText((next++)->second);
        }
        text += "\r\n";
    }
    return text;
}

// An open worksheet whose kind has been checked; its reader closes the file when it goes.
struct OpenWorksheet {
    rangewriter::WorksheetReader reader;
    rangewriter::WorksheetKind kind{};
};

bool openChecked(OpenWorksheet& sheet, const std::string& path, const std::string& sourceName,
                 std::ostream& err) {
    // The kind comes from the extension of the name the user gave; the file's own content is
    // compared with it below.
    const std::optional<rangewriter::WorksheetKind> kind = rangewriter::worksheetKindOf(sourceName);
    if (!kind) {
        err << "getrange: " << sourceName
            << " is not named as a worksheet (.WKS, .WK1, .WRK or .WR1).\n";
        return false;
    }
    sheet.kind = *kind;
    if (!rangewriter::openWorksheet(sheet.reader, path)) {
        err << "getrange: cannot open " << sourceName << "\n";
        return false;
    }
    return rangewriter::checkFileKind(sheet.reader, *kind, sourceName, err) &&
           rangewriter::checkPassword(sheet.reader, sourceName, err);
}

// Writes text to a new file beside path and renames it over path; false after a message, with
// whatever was under path untouched and no file left behind.
bool writeAtomically(const std::string& path, const std::string& text, std::ostream& err) {
    std::string temporary;
    rangewriter::ByteWriter out;
    if (!openTemporaryBeside(path, out, temporary)) {
        err << "getrange: cannot write " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    // The chain stops at the first failure, so the rename happens only after the text has been
    // flushed, synced and closed. Renaming earlier could put an incomplete file under path.
    const bool written =
        rangewriter::writeBytes(out, reinterpret_cast<const std::uint8_t*>(text.data()),
                                text.size()) &&
        finishTemporary(out) && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!written) {
        // errno is saved first because closing and unlinking may overwrite it before the message
        // is made.
        const int error = errno;
        rangewriter::closeWriter(out);
        ::unlink(temporary.c_str());
        err << "getrange: cannot write " << path << ": " << std::strerror(error) << "\n";
    }
    return written;
}

// Whether the range starts before it ends and lies within the kind's worksheet.
bool cornersPossible(const rangewriter::RangeCorners& range, rangewriter::WorksheetKind kind) {
    // Columns count from 0, so 255 is column IV. Only the end corner is held against the limits,
    // since the start has just been shown not to exceed it.
    return range.startColumn <= range.endColumn && range.startRow <= range.endRow &&
           range.endColumn <= 255 && range.endRow <= rangewriter::lastRow(kind);
}

// Reads the cell records from the start of the worksheet into cells, keeping only the range's
// own, so memory follows the range, not the file; false after a message when the file is damaged
// or can't be read.
bool collectCells(rangewriter::WorksheetReader& reader, const rangewriter::RangeCorners& range,
                  RangeCells& cells, const std::string& sourceName, std::ostream& err) {
    // The name lookup has already moved the reader into the file, so the pass has to begin again
    // from the start.
    if (!rangewriter::rewindWorksheet(reader)) {
        err << "getrange: cannot read " << sourceName << "\n";
        return false;
    }
    // No place in the range has negative offsets, so this value means that no formula is waiting
    // for its string.
    std::pair<int, int> lastFormula{-1, -1};
    while (rangewriter::nextRecord(reader) && reader.currentOpcode != opcode::kEof) {
        if (!rangewriter::isCellRecord(reader.currentOpcode)) continue;
        CellContent content;
        if (!rangewriter::readCellHeader(reader) ||
            !rangewriter::readCellContent(reader, content)) {
            err << "getrange: " << sourceName << " holds a damaged cell record.\n";
            return false;
        }
        const int row = reader.cellRow, column = reader.cellColumn;
        if (column < range.startColumn || column > range.endColumn || row < range.startRow ||
            row > range.endRow)
            continue;
        // Offsets count from the range's corner: in B3..D5, cell C4 has row 3 and column 2 and is
        // stored at {1, 1}.
        const std::pair<int, int> at{row - range.startRow, column - range.startColumn};
        // A formula keeps its stored value; a string formula's STRING record, which follows it,
        // replaces it.
        if (content.opcode == opcode::kString && at != lastFormula) continue;
        // Any other record kept for the range clears the mark, so a STRING counts only for the
        // formula last kept, and a second STRING at the same place is dropped.
        lastFormula = content.opcode == opcode::kFormula ? at : std::pair<int, int>{-1, -1};
        // When a place occurs twice, the later record replaces the earlier one.
        cells.cells[at] = std::move(content);
    }
    // The loop ends in the same way at the end of the records and on a read error; this flag tells
    // them apart, so that a partly read range is not returned as whole.
    if (reader.in.failed) {
        err << "getrange: cannot read " << sourceName << "\n";
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> findFileIgnoringCase(const std::string& path) {
    const std::string resolved = console::resolveFileName(path);
    const int descriptor = console::openRegularFile(resolved, O_RDONLY);
    // A file that is there but may not be read is found: reading it then says it cannot be opened.
    if (descriptor < 0 && errno != EACCES) return std::nullopt;
    // The file was opened just to see whether it can be found; callers open it again by the
    // returned name.
    if (descriptor >= 0) ::close(descriptor);
    return resolved;
}

std::string cellName(unsigned column, unsigned row) {
    std::string letters;
    // Letters are base 26 without a zero, hence the n - 1 in both places. Column 27 starts with n
    // = 28: 27 % 26 gives B, n becomes 1 and gives A, so the name is AB.
    for (unsigned n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), char('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

// Corners count from 0 and the text from 1: columns 0 to 15 and rows 0 to 63 give A1..P64.
std::string cornersText(const rangewriter::RangeCorners& corners) {
    return cellName(corners.startColumn, corners.startRow) + ".." +
           cellName(corners.endColumn, corners.endRow);
}

// Returns the name in capitals, or nullopt when it is empty, longer than 15 characters or holds a
// blank, a control character or a byte outside ASCII.
std::optional<std::string> rangeNameOf(const std::string& name) {
    if (name.empty() || name.size() > kLongestRangeName) return std::nullopt;
    std::string upper = name;
    for (char& c : upper) {
        // Bytes above 127 fail whether char is signed or not: they are either negative, and so
        // below the blank, or above the tilde.
        if (c <= ' ' || c > '~') return std::nullopt;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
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
    OpenWorksheet sheet;
    if (!openChecked(sheet, path, sourceName, err)) return std::nullopt;
    rangewriter::WorksheetReader& reader = sheet.reader;
    if (!rangewriter::rewindWorksheet(reader)) {
        err << "getrange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }
    // The rule of the range lookup: names stand in one run before the first cell record.
    std::vector<RangeName> names;
    while (rangewriter::nextRecord(reader) && reader.currentOpcode != opcode::kEof &&
           !rangewriter::isCellRecord(reader.currentOpcode)) {
        const bool isName =
            reader.currentOpcode == opcode::kName || reader.currentOpcode == opcode::kNname;
        if (!isName) {
            // Records ahead of the first name are passed over, but once a name has been read any
            // other kind of record ends the run.
            if (names.empty()) continue;
            break;
        }
        // Sixteen bytes of name, then the four corner numbers of two bytes each.
        std::uint8_t body[kNameField + 8];
        if (!rangewriter::readRecordBytes(reader, body, sizeof body)) {
            err << "getrange: " << sourceName << " holds a damaged name record.\n";
            return std::nullopt;
        }
        const auto word = [&](std::size_t at) {
            // The low byte comes first: bytes 01 02 make 0x0201, which is 513.
            return static_cast<std::uint16_t>(body[at] | body[at + 1] << 8);
        };
        const char* field = reinterpret_cast<const char*>(body);
        // strnlen stops at the field's end, so a name that fills all sixteen bytes without a NUL
        // does not run on into the corners.
        names.push_back(
            {std::string(field, ::strnlen(field, kNameField)),
             {word(kNameField), word(kNameField + 2), word(kNameField + 4), word(kNameField + 6)}});
    }
    if (reader.in.failed) {
        err << "getrange: cannot read " << sourceName << "\n";
        return std::nullopt;
    }
    return names;
}

std::optional<RangeCells> readRange(const std::string& path, const std::string& sourceName,
                                    std::string_view rangeName, std::ostream& err) {
    OpenWorksheet sheet;
    if (!openChecked(sheet, path, sourceName, err)) return std::nullopt;
    // The lookup is given the name in capitals, which is how the case of the user's spelling is
    // ignored.
    const std::string name = upper(rangeName);
    rangewriter::RangeCorners range;
    if (!rangewriter::findRange(sheet.reader, name, sourceName, range, err)) return std::nullopt;
    if (!cornersPossible(range, sheet.kind)) {
        err << "getrange: the range " << name << " of " << sourceName
            << " has impossible corners.\n";
        return std::nullopt;
    }
    // Both corners belong to the range, hence the + 1: rows 0 to 63 make 64. cornersPossible has
    // ruled out reversed corners, so both counts are at least 1.
    RangeCells cells{
        range.endRow - range.startRow + 1, range.endColumn - range.startColumn + 1, {}};
    if (!collectCells(sheet.reader, range, cells, sourceName, err)) return std::nullopt;
    return cells;
}

std::string rangeDataText(const RangeCells& range) {
    // The first line gives the size, rows before columns: "64,16" for A1..P64.
    return std::to_string(range.rows) + "," + std::to_string(range.columns) + "\r\n" +
           rowsText(range, rangeDataCell);
}

std::string csvText(const RangeCells& range) { return rowsText(range, csvCell); }

std::optional<std::string> readRangeAsText(const std::string& path, const std::string& sourceName,
                                           std::string_view rangeName, std::ostream& err) {
    const std::optional<RangeCells> range = readRange(path, sourceName, rangeName, err);
    if (!range) return std::nullopt;
    return rangeDataText(*range);
}

namespace {

// The worksheet's named ranges on out, one a line.
bool listRanges(const std::string& path, const std::string& sourceName, std::ostream& out,
                std::ostream& err) {
    const std::optional<std::vector<RangeName>> names = readRangeNames(path, sourceName, err);
    if (!names) return false;
    printRangeNames(*names, sourceName, out);
    return true;
}

// The named range into the output file: CSV when its name ends in ".csv", else range data.
bool writeRange(const std::string& path, const std::string& sourceName, std::string_view rangeName,
                std::string outputName, std::ostream& err) {
    const bool csv = endsWithIgnoringCase(outputName, ".csv");
    // Only the last part of the path is searched for a dot, so dir.d/out becomes dir.d/out.tva.
    // This must precede the comparison below, which needs the name that will really be written.
    if (fs::path(outputName).filename().string().find('.') == std::string::npos)
        outputName += ".tva";
    // The output replaces a file only once the range has been read, and never the worksheet.
    const std::optional<std::string> existingOutput = findFileIgnoringCase(outputName);
    // The name is compared both as given and as found when case is ignored, so the worksheet is
    // recognised under a different spelling too.
    if (rangewriter::sameFile(path, outputName) ||
        (existingOutput && rangewriter::sameFile(path, *existingOutput))) {
        err << "getrange: the output " << outputName << " is the worksheet " << sourceName
            << " itself.\n";
        return false;
    }
    const std::optional<RangeCells> range = readRange(path, sourceName, rangeName, err);
    // The output is touched only if a range was read; after a failed read, whose message is
    // already on err, this yields false.
    return range && writeAtomically(outputName, csv ? csvText(*range) : rangeDataText(*range), err);
}

}  // namespace

int runGetrange(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    if (argc == 2 && std::string_view(argv[1]) == "--help") {
        out << kUsage;
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        out << "getrange 1.0\n";
        return 0;
    }
    // A range without an output (argc 3) is refused like any other wrong count.
    if (argc != 2 && argc != 4) {
        err << kUsage;
        return 1;
    }
    const std::string sourceName = argv[1];
    // path is the name as found on disk and is used for opening; sourceName stays as typed, for
    // messages and for the kind.
    const std::optional<std::string> path = findFileIgnoringCase(sourceName);
    if (!path) {
        err << "getrange: " << sourceName << " not found.\n";
        return 1;
    }
    const bool written = argc == 2 ? listRanges(*path, sourceName, out, err)
                                   : writeRange(*path, sourceName, argv[2], argv[3], err);
    return written ? 0 : 1;
}

}  // namespace environment
