#include "environment/newsheet/newsheet_run.h"

#include "environment/newsheet/range_sources.h"
#include "environment/newsheet/use_shapes.h"
#include "environment/newsheet/workbook_source.h"
#include "worksheet/range_reading.h"
#include "worksheet/replacement_writer.h"
#include "worksheet/sheet_encoding.h"

#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

namespace environment {
namespace {

using rangewriter::WorksheetKind;

const char kUsage[] =
    "Usage: newsheet [--overwrite] DEST NAME=SOURCE [NAME=SOURCE ...]\n"
    "Writes a new worksheet DEST (.WKS, .WK1, .WRK or .WR1, which sets its kind) with one named\n"
    "range per NAME=SOURCE, one below the other from A1 with an empty row between. SOURCE is\n"
    "  FILE.csv   the cells of a CSV file (numbers, labels, empty fields; a quoted field is a\n"
    "             label); a first row of labels over rows of numbers is refused as a heading\n"
    "  FILE.tva   the cells of a range-data file\n"
    "  BOOK.xlsx  the first sheet of a workbook (.xlsx or .ods; BOOK.xlsx:SHEET names one), as\n"
    "             CSV: gnumeric's ssconvert reads it\n"
    "  RxC        an empty range of R rows and C columns, such as 7x3\n"
    "Names have at most 15 characters and are stored in upper case. Prints where each range went.\n"
    "TESTDATA and RESULTS need as many rows, TRAINDATA as many columns as both together.\n"
    "  --overwrite  replace DEST when it exists\n"
    "  --header     leave out the first row of each CSV file that holds only labels (a heading)\n"
    "  --labels     keep the first row of each CSV file as it is, labels and all\n"
    "  --help       show this help and exit\n"
    "  --version    show the name and version and exit\n"
    "Exit status 0 when DEST has been written whole, 1 otherwise (DEST is then untouched).\n";

bool endsWithIgnoringCase(const std::string& text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + i])) !=
            ending[i])
            return false;
    return true;
}

// Whether a file stands at path, a symlink's target for a symlink (a dangling one is written
// through).
bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Writes the sheet through the file library under dest's name (replacing dest only when
// replace); false after a message, with dest untouched and no file left behind.
bool writeSheet(const NewSheet& sheet, const std::string& dest, bool replace, std::ostream& err) {
    filelib::Replacement file;
    rangewriter::ByteWriter out;
    filelib::Outcome written = rangewriter::beginReplacementWriter(file, out, dest, replace);
    if (written == filelib::Outcome::Done && !encodeSheet(out, sheet)) {
        rangewriter::abandonReplacementWriter(file, out);
        written = filelib::Outcome::Failed;
    }
    if (written == filelib::Outcome::Done) {
        written = rangewriter::commitReplacementWriter(file, out, replace);
    }
    if (written == filelib::Outcome::Exists) {
        err << "newsheet: " << dest << " exists; give --overwrite to replace it\n";
    } else if (written == filelib::Outcome::NotAFile) {
        err << "newsheet: cannot write " << dest << ": not a regular file\n";
    } else if (written != filelib::Outcome::Done) {
        err << "newsheet: cannot write " << dest << ": " << std::strerror(errno) << "\n";
    }
    return written == filelib::Outcome::Done;
}

// The cells of one NAME=SOURCE argument, or nullopt after a message.
std::optional<RangeContent> contentOf(const std::string& argument, const std::string& source,
                                      FirstCsvRow firstRow, std::ostream& err) {
    if (endsWithIgnoringCase(source, ".csv")) return readCsvRange(source, firstRow, err);
    if (endsWithIgnoringCase(source, ".tva")) return readRangeDataRange(source, err);
    if (const std::optional<WorkbookSheet> workbook = workbookSheetOf(source))
        return readWorkbookRange(*workbook, source, firstRow, err);
    if (std::optional<RangeContent> empty = emptyRange(source)) return empty;
    err << "newsheet: " << argument
        << ": the source is neither a .csv, .tva, .xlsx or .ods file nor ROWSxCOLUMNS (1 to "
        << kMostRows << " rows, 1 to " << kMostColumns << " columns)\n";
    return std::nullopt;
}

// The command line without its options, and what the options asked for.
struct CommandWords {
    bool replace = false;
    FirstCsvRow firstRow = FirstCsvRow::RefuseHeading;
    std::vector<std::string> words;
};

// Reads the options into command; the program's exit status when they end it (after --help,
// --version or the message on an unknown option), else nullopt.
std::optional<int> readOptions(const std::vector<std::string>& arguments, CommandWords& command,
                               std::ostream& out, std::ostream& err) {
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--help") {
            out << kUsage;
            return 0;
        }
        if (!optionsEnded && argument == "--version") {
            out << "newsheet 1.0\n";
            return 0;
        }
        if (!optionsEnded && argument == "--overwrite")
            command.replace = true;
        else if (!optionsEnded && (argument == "--header" || argument == "--labels")) {
            const FirstCsvRow asked =
                argument == "--header" ? FirstCsvRow::Skip : FirstCsvRow::Keep;
            if (command.firstRow != FirstCsvRow::RefuseHeading && command.firstRow != asked) {
                err << "newsheet: give --header or --labels, not both\n";
                return 1;
            }
            command.firstRow = asked;
        } else if (!optionsEnded && argument == "--")
            optionsEnded = true;
        else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            err << "newsheet: unknown option '" << argument
                << "'\nTry 'newsheet --help' for more information.\n";
            return 1;
        } else
            command.words.push_back(argument);
    }
    return std::nullopt;
}

// The range name of a NAME=SOURCE argument, new in the sheet; nullopt after a message.
std::optional<std::string> newRangeName(const NewSheet& sheet, const std::string& argument,
                                        std::ostream& err) {
    const std::optional<NamedArgument> named = namedArgumentOf(argument, "newsheet", "SOURCE", err);
    if (!named) return std::nullopt;
    const std::string& name = named->name;
    for (const PlacedRange& placed : sheet.ranges) {
        if (placed.upperName == name) {
            err << "newsheet: " << argument << ": the name " << name << " is given twice\n";
            return std::nullopt;
        }
    }
    return name;
}

// Places the range of a NAME=SOURCE argument in column A from nextRow on, which then moves past it
// and one empty row; false after a message when it is bad or does not fit the worksheet.
bool addRange(NewSheet& sheet, const std::string& argument, const std::string& dest,
              FirstCsvRow firstRow, unsigned& nextRow, std::ostream& err) {
    const std::optional<std::string> name = newRangeName(sheet, argument, err);
    if (!name) return false;
    const std::optional<RangeContent> content =
        contentOf(argument, argument.substr(argument.find('=') + 1), firstRow, err);
    if (!content) return false;
    const unsigned rowsOfKind = rangewriter::lastRow(sheet.kind) + 1u;
    if (nextRow + content->rows > rowsOfKind) {
        err << "newsheet: " << argument << ": " << content->rows << " rows from row " << nextRow + 1
            << " do not fit into the " << rowsOfKind << " rows of a "
            << rangewriter::extensionOf(dest) << " worksheet\n";
        return false;
    }
    const auto first = static_cast<std::uint16_t>(nextRow);
    sheet.ranges.push_back({*name,
                            {0, first, static_cast<std::uint16_t>(content->columns - 1),
                             static_cast<std::uint16_t>(first + content->rows - 1)}});
    for (RangeCell cell : content->cells) {
        cell.row = static_cast<std::uint16_t>(cell.row + first);
        sheet.cells.push_back(std::move(cell));
    }
    nextRow += content->rows + 1u;
    return true;
}

}  // namespace

int runNewsheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CommandWords command;
    if (const std::optional<int> status = readOptions(arguments, command, out, err)) return *status;
    const std::vector<std::string>& words = command.words;
    if (words.size() < 2) {
        err << kUsage;
        return 1;
    }
    const std::string& dest = words[0];
    const std::optional<WorksheetKind> kind = rangewriter::worksheetKindOf(dest);
    if (!kind) {
        err << "newsheet: " << dest << " does not end in .WKS, .WK1, .WRK or .WR1\n";
        return 1;
    }
    if (!command.replace && exists(dest)) {
        err << "newsheet: " << dest << " exists; give --overwrite to replace it\n";
        return 1;
    }

    NewSheet sheet{*kind, {}, {}};
    unsigned nextRow = 0;
    std::vector<RangeShape> shapes;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!addRange(sheet, words[i], dest, command.firstRow, nextRow, err)) return 1;
        const PlacedRange& placed = sheet.ranges.back();
        shapes.push_back({placed.upperName, words[i],
                          placed.corners.endRow - placed.corners.startRow + 1u,
                          placed.corners.endColumn - placed.corners.startColumn + 1u});
    }
    if (!checkUseShapes(shapes, err)) return 1;

    if (!writeSheet(sheet, dest, command.replace, err)) return 1;
    for (const PlacedRange& range : sheet.ranges)
        out << range.upperName << " " << cornersText(range.corners) << "\n";
    return 0;
}

}  // namespace environment
