#include "environment/newsheet/range_sources.h"

#include "command_line/reader_message.h"
#include "environment/newsheet/csv_reader.h"
#include "filelib/destination.h"
#include "worksheet/range_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <bitset>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <sstream>

namespace environment {
namespace {

// The largest CSV file read, far beyond any table a worksheet of 8192 rows holds in practice.
constexpr std::size_t kMostCsvBytes = std::size_t{256} << 20;

bool isWorksheetCharacter(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

void sayNotRegular(const std::string& path, std::ostream& err) {
    const std::string kind = filelib::otherKindAt(path);
    err << "newsheet: " << path << " is " << (kind.empty() ? "" : kind + ", ")
        << "not a regular file\n";
}

// The rules over a CSV file's lines, fed its bytes as they are read: a line longer than a
// worksheet row can hold, and fields separated by semicolons (as some locales' spreadsheets save
// "CSV": every line that is not empty holds a semicolon and none a comma).
struct LineRules {
    std::size_t longestLine = 0;
    std::size_t line = 1, lineBytes = 0;
    std::size_t tooLongLine = 0;  // the first line past longestLine bytes, or 0
    bool comma = false, semicolon = false, startsWithCarriageReturn = false;
    bool anyLine = false, everyLineSemicolons = true;

    void endLine() {
        const bool empty = lineBytes == 0 || (lineBytes == 1 && startsWithCarriageReturn);
        if (!empty) {
            anyLine = true;
            everyLineSemicolons = everyLineSemicolons && semicolon && !comma;
        }
        lineBytes = 0;
        comma = semicolon = false;
    }
    void feed(std::string_view bytes) {
        while (!bytes.empty()) {
            const std::size_t end = std::min(bytes.find('\n'), bytes.size());
            const std::string_view part = bytes.substr(0, end);
            if (lineBytes == 0 && !part.empty()) startsWithCarriageReturn = part[0] == '\r';
            // Once a line has broken the semicolons' rule, no line can keep to it.
            if (!anyLine || everyLineSemicolons) {
                comma = comma || part.find(',') != std::string_view::npos;
                semicolon = semicolon || part.find(';') != std::string_view::npos;
            }
            lineBytes += part.size();
            if (lineBytes > longestLine && tooLongLine == 0) tooLongLine = line;
            if (end == bytes.size()) return;
            endLine();
            ++line;
            bytes.remove_prefix(end + 1);
        }
    }
    bool separatedBySemicolons() const { return anyLine && everyLineSemicolons; }
};

// A CSV file opened for reading, or -1 after a message: only a regular file is read, opened
// without waiting, so a FIFO or a device is refused instead of blocking or filling memory.
int openCsvFile(const std::string& path, std::ostream& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err << "newsheet: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        sayNotRegular(path, err);
        return -1;
    }
    if (static_cast<unsigned long long>(info.st_size) > kMostCsvBytes) {
        ::close(fd);
        err << "newsheet: " << path << " is larger than newsheet reads (256 MiB)\n";
        return -1;
    }
    return fd;
}

constexpr CsvLimits kLimits{kMostRows, kMostColumns, worksheet::kMaxLabelLength};

// A CSV file read a record at a time through a window that always holds the next record whole
// (or the file's end): memory stays the window's whatever the file's size.
struct CsvFileReading {
    worksheet::OwnedDescriptor fd;
    std::string window;
    CsvCursor cursor;
    std::size_t bytesRead = 0;
    bool ended = false;
    LineRules lines{longestLineBytes(kLimits)};
};

// Moves the unread bytes to the window's start and reads on until it holds two records' worth.
void refill(CsvFileReading& reading) {
    const std::size_t lookahead = reading.lines.longestLine + 2;
    if (reading.ended || reading.window.size() - reading.cursor.at >= lookahead) return;
    reading.window.erase(0, reading.cursor.at);
    reading.cursor.at = 0;
    char chunk[64 * 1024];
    while (!reading.ended && reading.window.size() < 2 * lookahead) {
        const ssize_t n = ::read(reading.fd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Past the largest file read, the rest is not looked at.
        reading.ended = n <= 0 || reading.bytesRead > kMostCsvBytes;
        if (reading.ended) break;
        const std::string_view bytes(chunk, static_cast<std::size_t>(n));
        reading.lines.feed(bytes);
        reading.window.append(bytes);
        reading.bytesRead += bytes.size();
    }
    if (reading.ended) reading.lines.endLine();
    reading.cursor.text = reading.window;
}

bool openReading(CsvFileReading& reading, const std::string& path, std::ostream& err) {
    reading.fd = worksheet::OwnedDescriptor(openCsvFile(path, err));
    if (!reading.fd.isOpen()) return false;
    refill(reading);
    skipByteOrderMark(reading.cursor);
    return true;
}

bool atEnd(CsvFileReading& reading) {
    refill(reading);
    return reading.cursor.at >= reading.window.size();
}

// Reads to the file's end without parsing, for the rules over its lines.
void readToEnd(CsvFileReading& reading) {
    while (!atEnd(reading)) reading.cursor.at = reading.window.size();
}

void printAt(std::ostream& err, const std::string& path, const CsvPosition& at,
             const std::string& problem) {
    err << "newsheet: " << path << ":" << at.line << ":" << at.column << ": " << problem << "\n";
}

std::string byteText(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", c);
    return text;
}

// NA and ERR, spelled exactly so, as the worksheet stores them; any other spelling (nan, Na,
// err...) is a label, so that it comes back as it went.
std::optional<double> specialValue(std::string_view text) {
    if (text == "NA") return -HUGE_VAL;
    if (text == "ERR") return HUGE_VAL;
    return std::nullopt;
}

// Whether a field is a number, NA or ERR: unquotedNumber's, without the number's value.
bool holdsNumber(const CsvField& field) {
    return !field.quoted && (isCsvNumber(field.text) || specialValue(field.text));
}

// The number an unquoted field stands for: a number, or NA or ERR; nullopt for a label.
std::optional<double> unquotedNumber(const CsvField& field) {
    if (field.quoted) return std::nullopt;
    if (const std::optional<double> number = csvNumber(field.text)) return number;
    return specialValue(field.text);
}

// The first character of a label that is not printable ASCII, if any.
const char* foreignCharacter(const std::string& label) {
    for (const char& ch : label)
        if (!isWorksheetCharacter(static_cast<unsigned char>(ch))) return &ch;
    return nullptr;
}

void sayForeignCharacter(const std::string& path, const CsvPosition& at, char ch,
                         std::ostream& err) {
    printAt(err, path, at,
            "the character " + byteText(static_cast<unsigned char>(ch)) +
                " is not in a worksheet's character set (printable ASCII)");
}

// What decides the fate of a CSV range's first row: whether it holds labels only, and which
// columns hold numbers and no label below it.
struct FirstRowFacts {
    bool firstRowHasCell = false, firstRowHasNumber = false;
    std::bitset<kMostColumns> numbersBelow, labelsBelow;

    void note(std::size_t row, std::size_t column, bool isLabel) {
        if (row == 0) {
            firstRowHasCell = true;
            firstRowHasNumber = firstRowHasNumber || !isLabel;
        } else {
            (isLabel ? labelsBelow : numbersBelow).set(column);
        }
    }
    bool onlyLabelsInFirstRow() const { return firstRowHasCell && !firstRowHasNumber; }
    // A first row of labels over a column that holds numbers and no label below it: the heading
    // a workbook's sheet begins with, over numbers or beside a column of class names.
    bool opensWithHeading(std::size_t rows) const {
        return rows >= 2 && onlyLabelsInFirstRow() && (numbersBelow & ~labelsBelow).any();
    }
};

// Where the cells of each column of a range lie, its rows counted from the range's first.
struct CellPlaces {
    worksheet::ColumnTable below{};  // rows from 1 on
    std::bitset<kMostColumns> inFirstRow;

    void note(std::size_t row, std::size_t column) {
        if (row == 0) {
            inFirstRow.set(column);
            return;
        }
        worksheet::ColumnExtent& extent = below[column];
        const auto at = static_cast<std::uint16_t>(row);
        if (!extent.used) extent = {true, at, at};
        extent.lastRow = at;
    }
    // The columns' rows once the first row is dropped or kept.
    worksheet::ColumnTable columns(bool firstRowDropped) const {
        worksheet::ColumnTable table{};
        for (std::size_t c = 0; c < kMostColumns; ++c) {
            worksheet::ColumnExtent extent = below[c];
            if (firstRowDropped) {
                if (extent.used)
                    extent = {true, std::uint16_t(extent.firstRow - 1),
                              std::uint16_t(extent.lastRow - 1)};
            } else if (inFirstRow[c]) {
                extent = {true, 0, extent.used ? extent.lastRow : std::uint16_t{0}};
            }
            table[c] = extent;
        }
        return table;
    }
};

// A CSV file's records, each field that holds something as a cell: visit(row, column, field). Empty
// lines count as rows only where a record follows. Stops at the first problem of the file, which
// problem and problemAt say; reads to the end for the rules over the lines all the same.
template <typename Visit>
void visitCsvCells(CsvFileReading& reading, Visit visit, std::string& problem,
                   CsvPosition& problemAt, std::size_t& rows, std::size_t& columns) {
    std::vector<CsvField> record;
    std::size_t records = 0, emptyLines = 0;
    rows = columns = 0;
    while (!atEnd(reading)) {
        if (records == kLimits.rows) {
            problem = "more than " + std::to_string(kLimits.rows) + " rows";
            problemAt = reading.cursor.position;
            break;
        }
        ++records;
        if (!readCsvRecord(reading.cursor, kLimits, record, problem, problemAt)) break;
        if (isEmptyLine(record)) {
            ++emptyLines;
            continue;
        }
        rows += emptyLines + 1;
        columns = std::max({columns, record.size(), emptyLines > 0 ? std::size_t{1} : 0});
        emptyLines = 0;
        for (std::size_t c = 0; c < record.size(); ++c) {
            const CsvField& field = record[c];
            if (field.text.empty() && !field.quoted) continue;
            visit(rows - 1, c, field);
        }
    }
    readToEnd(reading);
}

// What the first reading of a CSV file found: its shape, and how its first row is taken.
struct CsvScan {
    std::size_t rows = 0, columns = 0;
    bool firstRowDropped = false;
    worksheet::ColumnTable places{};
};

// The first reading: every rule of the file checked, its shape learnt; nullopt after a message.
std::optional<CsvScan> scanCsv(const std::string& path, FirstCsvRow firstRow, std::ostream& err) {
    CsvFileReading reading;
    if (!openReading(reading, path, err)) return std::nullopt;
    std::string problem;
    CsvPosition problemAt;
    std::optional<std::pair<CsvPosition, char>> foreign;
    FirstRowFacts facts;
    CellPlaces places;
    CsvScan scan;
    visitCsvCells(
        reading,
        [&](std::size_t row, std::size_t column, const CsvField& field) {
            const bool isLabel = !holdsNumber(field);
            facts.note(row, column, isLabel);
            places.note(row, column);
            if (const char* ch = isLabel ? foreignCharacter(field.text) : nullptr; ch && !foreign)
                foreign.emplace(field.at, *ch);
        },
        problem, problemAt, scan.rows, scan.columns);
    if (reading.lines.tooLongLine != 0) {
        err << "newsheet: " << path << ":" << reading.lines.tooLongLine
            << ": a line longer than a worksheet row can hold (more than "
            << reading.lines.longestLine << " bytes)\n";
        return std::nullopt;
    }
    if (reading.lines.separatedBySemicolons()) {
        err << "newsheet: " << path
            << ": the fields are separated by semicolons; newsheet reads fields separated by "
               "commas\n";
        return std::nullopt;
    }
    if (!problem.empty()) {
        printAt(err, path, problemAt, problem);
        return std::nullopt;
    }
    if (foreign) {
        sayForeignCharacter(path, foreign->first, foreign->second, err);
        return std::nullopt;
    }
    if (firstRow == FirstCsvRow::RefuseHeading && facts.opensWithHeading(scan.rows)) {
        err << "newsheet: " << path
            << ": the first row is a heading row (labels over numbers); give --header to leave "
               "it out or --labels to keep it as it is\n";
        return std::nullopt;
    }
    scan.firstRowDropped =
        firstRow == FirstCsvRow::Skip && scan.rows > 0 && facts.onlyLabelsInFirstRow();
    if (scan.firstRowDropped) --scan.rows;
    if (scan.rows == 0) {
        err << "newsheet: " << path << " holds no cells\n";
        return std::nullopt;
    }
    scan.places = places.columns(scan.firstRowDropped);
    return scan;
}

void sayChanged(const std::string& path, std::ostream& err) {
    err << "newsheet: " << path << " changed while it was read\n";
}

// The second reading: the cells of the file the scan checked, to put; false after a message
// when the file no longer is what the scan found, or put refused a cell.
bool putCsvCells(const std::string& path, const CsvScan& scan, const worksheet::CellSink& put,
                 std::uint16_t firstRow, std::ostream& err) {
    CsvFileReading reading;
    if (!openReading(reading, path, err)) return false;
    std::string problem;
    CsvPosition problemAt;
    std::size_t rows = 0, columns = 0;
    bool changed = false, refused = false;
    const std::size_t skipped = scan.firstRowDropped ? 1 : 0;
    worksheet::RangeCell cell;
    visitCsvCells(
        reading,
        [&](std::size_t row, std::size_t column, const CsvField& field) {
            if (changed || refused || row < skipped) return;
            const std::optional<double> number = unquotedNumber(field);
            changed = row - skipped >= scan.rows || column >= scan.columns ||
                      (!number && foreignCharacter(field.text) != nullptr);
            cell.row = static_cast<std::uint16_t>(row - skipped + firstRow);
            cell.column = static_cast<std::uint16_t>(column);
            cell.isLabel = !number;
            cell.number = number.value_or(0.0);
            if (number)
                cell.label.clear();
            else
                cell.label = field.text;
            refused = !changed && !put(cell);
        },
        problem, problemAt, rows, columns);
    changed = changed || !problem.empty() || rows - skipped != scan.rows || columns != scan.columns;
    if (changed && !refused) sayChanged(path, err);
    return !changed && !refused;
}

// The range-data file at path checked by the range writer's reader, open at its first cell; false
// after a message (the reader's as newsheet's line).
bool openRangeData(worksheet::RangeDataFile& file, worksheet::RangeDataSummary& summary,
                   const std::string& path, std::ostream& err) {
    // The range writer's reader opens the file itself: make sure that cannot block.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        err << "newsheet: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        sayNotRegular(path, err);
        return false;
    }
    // PUTRANGE's reader and its words, as newsheet's line.
    std::ostringstream said;
    if (!worksheet::checkRangeData(file, path, summary, said)) {
        err << "newsheet: " << command_line::asOneLine(said.str()) << "\n";
        return false;
    }
    return true;
}

// Every cell of the range-data file that holds something, to visit(cell) in row order; false
// after a message.
template <typename Visit>
bool visitRangeDataCells(const std::string& path, worksheet::RangeDataSummary& summary,
                         std::uint16_t firstRow, std::ostream& err, Visit visit) {
    worksheet::RangeDataFile file;
    if (!openRangeData(file, summary, path, err)) return false;
    struct Closer {
        worksheet::RangeDataFile& file;
        ~Closer() { worksheet::closeRangeData(file); }
    } closer{file};
    if (summary.rowCount == 0) {
        err << "newsheet: " << path << " holds no rows\n";
        return false;
    }
    if (summary.columnCount > kMostColumns) {
        err << "newsheet: " << path << " has " << summary.columnCount
            << " columns; a worksheet has " << kMostColumns << "\n";
        return false;
    }
    worksheet::RangeCell cell;
    for (std::uint16_t r = 0; r < summary.rowCount; ++r) {
        for (std::uint16_t c = 0; c < summary.columnCount; ++c) {
            worksheet::CellValue value;
            if (!worksheet::readCellValue(file, c + 1 == summary.columnCount, value, err))
                return false;
            if (value.kind == worksheet::CellKind::Blank) continue;
            cell.row = static_cast<std::uint16_t>(r + firstRow);
            cell.column = c;
            cell.isLabel = value.kind == worksheet::CellKind::Label;
            cell.label = cell.isLabel ? std::string(worksheet::cellLabel(value)) : std::string();
            cell.number = cell.isLabel ? 0.0 : worksheet::cellNumber(value);
            if (!visit(cell)) return false;
        }
    }
    return true;
}

// The cells of a streamed range gathered in memory.
std::optional<RangeContent> gathered(const std::optional<StreamedRange>& streamed,
                                     std::ostream& err) {
    if (!streamed) return std::nullopt;
    RangeContent range{streamed->rows, streamed->columns, {}};
    const bool read = streamed->cells(
        [&range](const worksheet::RangeCell& cell) {
            range.cells.push_back(cell);
            return true;
        },
        0, err);
    if (!read) return std::nullopt;
    return range;
}

}  // namespace

std::optional<StreamedRange> heldRange(std::optional<RangeContent> content) {
    if (!content) return std::nullopt;
    CellPlaces places;
    for (const worksheet::RangeCell& cell : content->cells) places.note(cell.row, cell.column);
    const auto held = std::make_shared<const RangeContent>(*std::move(content));
    return StreamedRange{
        held->rows, held->columns, places.columns(false),
        [held](const worksheet::CellSink& put, std::uint16_t firstRow, std::ostream&) {
            for (worksheet::RangeCell cell : held->cells) {
                cell.row = static_cast<std::uint16_t>(cell.row + firstRow);
                if (!put(cell)) return false;
            }
            return true;
        }};
}

std::optional<StreamedRange> streamCsvRange(const std::string& path, FirstCsvRow firstRow,
                                            std::ostream& err) {
    const std::optional<CsvScan> scan = scanCsv(path, firstRow, err);
    if (!scan) return std::nullopt;
    return StreamedRange{static_cast<std::uint16_t>(scan->rows),
                         static_cast<std::uint16_t>(scan->columns), scan->places,
                         [path, scan = *scan](const worksheet::CellSink& put,
                                              std::uint16_t firstRow, std::ostream& said) {
                             return putCsvCells(path, scan, put, firstRow, said);
                         }};
}

std::optional<StreamedRange> streamRangeDataRange(const std::string& path, std::ostream& err) {
    worksheet::RangeDataSummary summary;
    CellPlaces places;
    if (!visitRangeDataCells(path, summary, 0, err, [&places](const worksheet::RangeCell& cell) {
            places.note(cell.row, cell.column);
            return true;
        }))
        return std::nullopt;
    return StreamedRange{summary.rowCount, summary.columnCount, places.columns(false),
                         [path, summary](const worksheet::CellSink& put, std::uint16_t firstRow,
                                         std::ostream& said) {
                             worksheet::RangeDataSummary again;
                             const bool read =
                                 visitRangeDataCells(path, again, firstRow, said, put);
                             const bool same = again.rowCount == summary.rowCount &&
                                               again.columnCount == summary.columnCount;
                             if (read && !same) sayChanged(path, said);
                             return read && same;
                         }};
}

std::optional<RangeContent> readCsvRange(const std::string& path, FirstCsvRow firstRow,
                                         std::ostream& err) {
    return gathered(streamCsvRange(path, firstRow, err), err);
}

std::optional<RangeContent> readRangeDataRange(const std::string& path, std::ostream& err) {
    return gathered(streamRangeDataRange(path, err), err);
}

std::optional<RangeContent> emptyRange(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    // 0 stands for a refused size, as no valid size is 0. Only digits pass, since std::stoul would
    // also take blanks and a sign, and five of them at most, so it can't overflow. "300" as
    // columns gives 0 because it is above 256.
    const auto count = [](const std::string& digits, unsigned most) -> unsigned {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const unsigned value = static_cast<unsigned>(std::stoul(digits));
        return value <= most ? value : 0;
    };
    // Split at the first x: "7x3x2" leaves "3x2" for the columns, which is not all digits and is
    // refused.
    const unsigned rows = count(text.substr(0, x), kMostRows),
                   columns = count(text.substr(x + 1), kMostColumns);
    if (rows == 0 || columns == 0) return std::nullopt;
    return RangeContent{static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns), {}};
}

}  // namespace environment
