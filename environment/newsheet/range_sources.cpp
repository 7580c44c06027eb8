#include "environment/newsheet/range_sources.h"

#include "command_line/reader_message.h"
#include "environment/newsheet/csv_reader.h"
#include "filelib/destination.h"
#include "worksheet/range_data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// Appends the bytes of fd to text; 0, or the number of the line that reaches past longestLine
// bytes, where the reading stopped.
std::size_t readLines(int fd, std::size_t longestLine, std::string& text) {
    char chunk[64 * 1024];
    std::size_t line = 1, lineBytes = 0;
    while (text.size() <= kMostCsvBytes) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            lineBytes = chunk[i] == '\n' ? 0 : lineBytes + 1;
            line += chunk[i] == '\n' ? 1 : 0;
            if (lineBytes > longestLine) return line;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
    return 0;
}

// The file's bytes, or nullopt after a message: only a regular file is read, opened without
// waiting, so a FIFO or a device is refused instead of blocking or filling memory. A line longer
// than longestLine bytes is refused as soon as that much of it is read.
std::optional<std::string> readRegularFile(const std::string& path, std::size_t longestLine,
                                           std::ostream& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err << "newsheet: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        sayNotRegular(path, err);
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(info.st_size) > kMostCsvBytes) {
        ::close(fd);
        err << "newsheet: " << path << " is larger than newsheet reads (256 MiB)\n";
        return std::nullopt;
    }
    // Room the file's size asks for is taken as the bytes come, not before.
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    const std::size_t tooLong = readLines(fd, longestLine, text);
    ::close(fd);
    if (tooLong == 0) return text;
    err << "newsheet: " << path << ":" << tooLong
        << ": a line longer than a worksheet row can hold (more than " << longestLine
        << " bytes)\n";
    return std::nullopt;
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

// The number an unquoted field stands for: a number, or NA or ERR; nullopt for a label.
std::optional<double> unquotedNumber(const CsvField& field) {
    if (field.quoted) return std::nullopt;
    if (const std::optional<double> number = csvNumber(field.text)) return number;
    return specialValue(field.text);
}

// Whether the cells of row r are all labels, and at least one.
bool onlyLabelsIn(const RangeContent& range, std::uint16_t r) {
    bool any = false;
    for (const RangeCell& cell : range.cells) {
        if (cell.row != r) continue;
        if (!cell.isLabel) return false;
        any = true;
    }
    return any;
}

// The cells below row 0 of each column that are numbers, and those that are labels.
struct ColumnKinds {
    std::vector<unsigned> numbers, labels;
};

ColumnKinds columnKindsBelowFirstRow(const RangeContent& range) {
    ColumnKinds kinds{std::vector<unsigned>(range.columns), std::vector<unsigned>(range.columns)};
    for (const RangeCell& cell : range.cells)
        if (cell.row > 0) ++(cell.isLabel ? kinds.labels : kinds.numbers)[cell.column];
    return kinds;
}

// Applies firstRow to the range: false after a message when it begins with a heading row that
// is refused.
bool takeFirstRow(RangeContent& range, FirstCsvRow firstRow, const std::string& path,
                  std::ostream& err) {
    if (firstRow == FirstCsvRow::RefuseHeading && opensWithHeading(range)) {
        err << "newsheet: " << path
            << ": the first row is a heading row (labels over numbers); give --header to leave "
               "it out or --labels to keep it as it is\n";
        return false;
    }
    if (firstRow == FirstCsvRow::Skip && range.rows > 0 && onlyLabelsIn(range, 0))
        dropFirstRow(range);
    return true;
}

// Fields separated by semicolons, as some locales' spreadsheets save "CSV": every line holds a
// semicolon and none a comma.
bool separatedBySemicolons(std::string_view text) {
    bool anyLine = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line == "\r") continue;
        if (line.find(',') != std::string_view::npos || line.find(';') == std::string_view::npos)
            return false;
        anyLine = true;
    }
    return anyLine;
}

// Whether a label's text is all printable ASCII; else false after a message naming the first
// character that is not.
bool holdsWorksheetCharacters(const CsvField& field, const std::string& path, std::ostream& err) {
    for (const char ch : field.text) {
        if (!isWorksheetCharacter(static_cast<unsigned char>(ch))) {
            printAt(err, path, field.at,
                    "the character " + byteText(static_cast<unsigned char>(ch)) +
                        " is not in a worksheet's character set (printable ASCII)");
            return false;
        }
    }
    return true;
}

}  // namespace

bool opensWithHeading(const RangeContent& range) {
    if (range.rows < 2 || !onlyLabelsIn(range, 0)) return false;
    const ColumnKinds kinds = columnKindsBelowFirstRow(range);
    for (std::uint16_t c = 0; c < range.columns; ++c)
        if (kinds.numbers[c] > 0 && kinds.labels[c] == 0) return true;
    return false;
}

void dropFirstRow(RangeContent& range) {
    std::erase_if(range.cells, [](const RangeCell& cell) { return cell.row == 0; });
    for (RangeCell& cell : range.cells) --cell.row;
    --range.rows;
}

std::optional<RangeContent> readCsvCells(const std::string& path, std::ostream& err) {
    const CsvLimits limits{kMostRows, kMostColumns, rangewriter::kMaxLabelLength};
    const std::optional<std::string> text = readRegularFile(path, longestLineBytes(limits), err);
    if (!text) return std::nullopt;
    if (separatedBySemicolons(*text)) {
        err << "newsheet: " << path
            << ": the fields are separated by semicolons; newsheet reads fields separated by "
               "commas\n";
        return std::nullopt;
    }
    const CsvTable table = readCsv(*text, limits);
    if (!table.problem.empty()) {
        printAt(err, path, table.problemAt, table.problem);
        return std::nullopt;
    }
    RangeContent range;
    range.rows = static_cast<std::uint16_t>(table.records.size());
    for (std::size_t r = 0; r < table.records.size(); ++r) {
        const std::vector<CsvField>& record = table.records[r];
        if (record.size() > range.columns)
            range.columns = static_cast<std::uint16_t>(record.size());
        for (std::size_t c = 0; c < record.size(); ++c) {
            const CsvField& field = record[c];
            if (field.text.empty() && !field.quoted) continue;
            RangeCell cell;
            cell.row = static_cast<std::uint16_t>(r);
            cell.column = static_cast<std::uint16_t>(c);
            if (const std::optional<double> number = unquotedNumber(field)) {
                cell.number = *number;
            } else {
                if (!holdsWorksheetCharacters(field, path, err)) return std::nullopt;
                cell.isLabel = true;
                cell.label = field.text;
            }
            range.cells.push_back(std::move(cell));
        }
    }
    return range;
}

std::optional<RangeContent> readCsvRange(const std::string& path, FirstCsvRow firstRow,
                                         std::ostream& err) {
    std::optional<RangeContent> range = readCsvCells(path, err);
    if (!range || !takeFirstRow(*range, firstRow, path, err)) return std::nullopt;
    if (range->rows == 0) {
        err << "newsheet: " << path << " holds no cells\n";
        return std::nullopt;
    }
    return range;
}

std::optional<RangeContent> readRangeDataRange(const std::string& path, std::ostream& err) {
    // The range writer's reader opens the file itself: make sure that cannot block.
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        err << "newsheet: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        sayNotRegular(path, err);
        return std::nullopt;
    }
    rangewriter::RangeDataFile file;
    rangewriter::RangeDataSummary summary;
    // PUTRANGE's reader and its words, as newsheet's line.
    std::ostringstream said;
    if (!rangewriter::checkRangeData(file, path, summary, said)) {
        err << "newsheet: " << asOneLine(said.str()) << "\n";
        return std::nullopt;
    }
    struct Closer {
        rangewriter::RangeDataFile& file;
        ~Closer() { rangewriter::closeRangeData(file); }
    } closer{file};
    if (summary.rowCount == 0) {
        err << "newsheet: " << path << " holds no rows\n";
        return std::nullopt;
    }
    if (summary.columnCount > kMostColumns) {
        err << "newsheet: " << path << " has " << summary.columnCount
            << " columns; a worksheet has " << kMostColumns << "\n";
        return std::nullopt;
    }
    RangeContent range{summary.rowCount, summary.columnCount, {}};
    for (std::uint16_t r = 0; r < summary.rowCount; ++r) {
        for (std::uint16_t c = 0; c < summary.columnCount; ++c) {
            rangewriter::CellValue value;
            if (!rangewriter::readCellValue(file, c + 1 == summary.columnCount, value, err))
                return std::nullopt;
            if (value.kind == rangewriter::CellKind::Blank) continue;
            RangeCell cell;
            cell.row = r;
            cell.column = c;
            cell.isLabel = value.kind == rangewriter::CellKind::Label;
            if (cell.isLabel)
                cell.label = rangewriter::cellLabel(value);
            else
                cell.number = rangewriter::cellNumber(value);
            range.cells.push_back(std::move(cell));
        }
    }
    return range;
}

std::optional<RangeContent> emptyRange(const std::string& text) {
    const std::size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return std::nullopt;
    const auto count = [](const std::string& digits, unsigned most) -> unsigned {
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const unsigned value = static_cast<unsigned>(std::stoul(digits));
        return value <= most ? value : 0;
    };
    const unsigned rows = count(text.substr(0, x), kMostRows),
                   columns = count(text.substr(x + 1), kMostColumns);
    if (rows == 0 || columns == 0) return std::nullopt;
    return RangeContent{static_cast<std::uint16_t>(rows), static_cast<std::uint16_t>(columns), {}};
}

}  // namespace environment
