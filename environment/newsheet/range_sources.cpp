#include "environment/newsheet/range_sources.h"

#include "environment/newsheet/csv_reader.h"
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

namespace environment {
namespace {

// The largest CSV file read, far beyond any table a worksheet of 8192 rows holds in practice.
constexpr std::size_t kMostCsvBytes = std::size_t{256} << 20;

bool isWorksheetCharacter(unsigned char c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

// Only a regular file is read, opened without waiting, so a FIFO or a device is refused instead
// of blocking or filling memory.
std::optional<std::string> readRegularFile(const std::string& path, std::ostream& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        err << "newsheet: cannot open " << path << ": " << std::strerror(errno) << "\n";
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        err << "newsheet: " << path << " is not a regular file\n";
        return std::nullopt;
    }
    if (static_cast<unsigned long long>(info.st_size) > kMostCsvBytes) {
        ::close(fd);
        err << "newsheet: " << path << " is larger than newsheet reads (256 MiB)\n";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = ::read(fd, text.data() + filled, text.size() - filled);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(filled);
    return text;
}

namespace {

bool isRegularFile(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

// NA, NaN and ERR as the range-data format writes them, as the worksheet stores them.
std::optional<double> specialValue(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "NA" || upper == "NAN") return -HUGE_VAL;
    if (upper == "ERR") return HUGE_VAL;
    return std::nullopt;
}

// The number an unquoted field stands for: a number, or NA or ERR; nullopt for a label.
std::optional<double> unquotedNumber(const CsvField& field) {
    if (field.quoted) return std::nullopt;
    if (const std::optional<double> number = csvNumber(field.text)) return number;
    return specialValue(field.text);
}

// How many of a record's fields are labels and how many numbers (empty fields are neither).
struct FieldKinds {
    int labels = 0;
    int numbers = 0;
    bool onlyLabels() const { return labels > 0 && numbers == 0; }
};

FieldKinds kindsIn(const std::vector<CsvField>& record) {
    FieldKinds kinds;
    for (const CsvField& field : record) {
        if (field.text.empty() && !field.quoted) continue;
        ++(unquotedNumber(field) ? kinds.numbers : kinds.labels);
    }
    return kinds;
}

// A first row of labels over rows of numbers: what a workbook's sheet begins with.
bool startsWithHeading(const std::vector<std::vector<CsvField>>& records) {
    if (records.empty() || !kindsIn(records[0]).onlyLabels()) return false;
    int numbers = 0;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const FieldKinds kinds = kindsIn(records[r]);
        if (kinds.labels > 0) return false;
        numbers += kinds.numbers;
    }
    return numbers > 0;
}

// Applies firstRow to the records: false after a message when they begin with a heading row
// that is refused. A first row that holds a number is a record, heading or no.
bool takeFirstRow(std::vector<std::vector<CsvField>>& records, FirstCsvRow firstRow,
                  const std::string& path, std::ostream& err) {
    if (firstRow == FirstCsvRow::RefuseHeading && startsWithHeading(records)) {
        err << "newsheet: " << path
            << ": the first row is a heading row (labels over numbers); give --header to leave "
               "it out or --labels to keep it as it is\n";
        return false;
    }
    if (firstRow == FirstCsvRow::Skip && !records.empty() && kindsIn(records[0]).onlyLabels())
        records.erase(records.begin());
    return true;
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

std::optional<RangeContent> readCsvRange(const std::string& path, FirstCsvRow firstRow,
                                         std::ostream& err) {
    const std::optional<std::string> text = readRegularFile(path, err);
    if (!text) return std::nullopt;
    return csvRangeOf(*text, path, firstRow, err);
}

std::optional<RangeContent> csvRangeOf(const std::string& text, const std::string& path,
                                       FirstCsvRow firstRow, std::ostream& err) {
    CsvTable table = readCsv(text, {kMostRows, kMostColumns, rangewriter::kMaxLabelLength});
    if (!table.problem.empty()) {
        printAt(err, path, table.problemAt, table.problem);
        return std::nullopt;
    }
    if (!takeFirstRow(table.records, firstRow, path, err)) return std::nullopt;
    if (table.records.empty()) {
        err << "newsheet: " << path << " holds no cells\n";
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

std::optional<RangeContent> readRangeDataRange(const std::string& path, std::ostream& err) {
    // The range writer's reader opens the file itself: make sure that cannot block.
    if (!isRegularFile(path)) {
        err << "Can't open " << path << "\n";
        return std::nullopt;
    }
    rangewriter::RangeDataFile file;
    rangewriter::RangeDataSummary summary;
    if (!rangewriter::checkRangeData(file, path, summary, err)) return std::nullopt;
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
