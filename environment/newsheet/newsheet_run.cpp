/*
 * Turns a command line into a worksheet file in stages: the options are read, a NewSheet is filled
 * with ranges, their shapes are checked, and the sheet is written and its corners printed. Both
 * forms of the command line fill the same sheet, nextRow and shapes, which runNewsheet owns, and
 * placeCorners alone hands out rows. In the NAME=SOURCE form the cells stay behind a callback
 * until the sheet is written, while the --from form holds them in the sheet. A helper that fails
 * has already printed its message, so its caller only has to stop.
 */
#include "environment/newsheet/newsheet_run.h"

#include "command_line/arguments.h"
#include "environment/newsheet/data_split.h"
#include "environment/newsheet/range_sources.h"
#include "environment/newsheet/use_shapes.h"
#include "environment/newsheet/workbook_source.h"
#include "worksheet/range_reading.h"
#include "worksheet/replacement_writer.h"
#include "worksheet/sheet_encoding.h"

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>

namespace environment {
namespace {

using worksheet::WorksheetKind;

// Goes to out for --help and to err when words are missing. Nothing ties this text to the options
// tested in readOption and kSplitOptions, so a change there needs one here.
const char kUsage[] =
    "Usage: newsheet [--overwrite] DEST NAME=SOURCE [NAME=SOURCE ...]\n"
    "       newsheet [--overwrite] DEST --from FILE.csv (--outputs N | --classes COLUMN)\n"
    "                [--test SHARE] [--seed N] [--header]\n"
    "Writes a new worksheet DEST (.WKS, .WK1, .WRK or .WR1, which sets its kind) with one named\n"
    "range per NAME=SOURCE, one below the other from A1 with an empty row between. SOURCE is\n"
    "  FILE.csv   the cells of a CSV file (numbers, labels, empty fields; a quoted field is a\n"
    "             label); a first row of labels over a column of numbers is refused as a heading\n"
    "  FILE.tva   the cells of a range-data file\n"
    "  BOOK.xlsx  the first sheet of a workbook (.xlsx or .ods; BOOK.xlsx:SHEET names one), as\n"
    "             CSV: gnumeric's ssconvert reads it\n"
    "  RxC        an empty range of R rows and C columns, such as 7x3\n"
    "Names have at most 15 characters and are stored in upper case. Prints where each range went.\n"
    "TESTDATA and RESULTS need as many rows, TRAINDATA as many columns as both together.\n"
    "With --from, the records of FILE.csv, shuffled by the seed, make the ranges of a whole run:\n"
    "TRAINDATA (inputs, then outputs), TESTDATA (the test records' inputs), RESULTS (empty, for\n"
    "their answers), ANSWERS (their known outputs) and, with --classes, CLASSES (the class names\n"
    "in the order of their output columns, as they first appear in the file).\n"
    "  --outputs N       the last N columns are the outputs\n"
    "  --classes COLUMN  COLUMN (its heading or its number from 1) names each record's class:\n"
    "                    one output column per class, 1 for the record's class, else 0\n"
    "  --test SHARE      the share of the records kept for the test, such as 1/3 or 0.25;\n"
    "                    without it every record trains and TESTDATA holds them all\n"
    "  --seed N          the shuffle's seed (default 1): the same seed, the same worksheet\n"
    "  --overwrite  replace DEST when it exists\n"
    "  --header     leave out the first row of each CSV file that holds only labels (a heading)\n"
    "  --labels     keep the first row of each CSV file as it is, labels and all\n"
    "  --help       show this help and exit\n"
    "  --version    show the name and version and exit\n"
    "Exit status 0 when DEST has been written whole, 1 otherwise (DEST is then untouched).\n";

// The ending must be given in lower case, since only the text's characters are lowered: "DATA.CSV"
// matches ".csv", but an ending of ".CSV" would match nothing.
bool endsWithIgnoringCase(const std::string& text, std::string_view ending) {
    // Without this test the subtraction below would wrap around for a text shorter than the
    // ending.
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
    // Any failure of stat counts as absent, not only a missing file.
    return ::stat(path.c_str(), &info) == 0;
}

// Writes the sheet through the file library under dest's name (replacing dest only when
// replace); false after a message, with dest untouched and no file left behind.
bool writeSheet(const worksheet::NewSheet& sheet, const std::string& dest, bool replace,
                std::ostream& err) {
    filelib::Replacement file;
    worksheet::ByteWriter out;
    // Each step runs only while the outcome is still Done, so a failed beginning skips both the
    // encoding and the commit and goes straight to the messages.
    filelib::Outcome written = worksheet::beginReplacementWriter(file, out, dest, replace);
    if (written == filelib::Outcome::Done && !worksheet::encodeSheet(out, sheet)) {
        // A sheet encoded only in part must not reach the commit, so the writer is abandoned and
        // the outcome set to Failed, which also keeps the next block from running.
        worksheet::abandonReplacementWriter(file, out);
        written = filelib::Outcome::Failed;
    }
    if (written == filelib::Outcome::Done) {
        // The commit's outcome replaces the earlier one, so the messages below serve a failure at
        // the beginning and one at the end alike.
        written = worksheet::commitReplacementWriter(file, out, replace);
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

// The cells of one NAME=SOURCE argument, left in their file until the worksheet is written (a
// workbook's held); or nullopt after a message.
std::optional<StreamedRange> contentOf(const std::string& argument, const std::string& source,
                                       FirstCsvRow firstRow, std::ostream& err) {
    // A recognised ending settles the form: when its reader fails, the nullopt is returned with
    // that reader's message and no other form is tried.
    if (endsWithIgnoringCase(source, ".csv")) return streamCsvRange(source, firstRow, err);
    if (endsWithIgnoringCase(source, ".tva")) return streamRangeDataRange(source, err);
    // heldRange passes a nullopt on, so a workbook that could not be read needs no test here.
    if (const std::optional<WorkbookSheet> workbook = workbookSheetOf(source))
        return heldRange(readWorkbookRange(*workbook, source, firstRow, err));
    // "7x3" gives 7 rows, 3 columns and no cells. "0x3", "7x" or a count above the limits gives
    // nullopt and so ends in the message below, which states the limits.
    if (std::optional<RangeContent> empty = emptyRange(source)) return heldRange(std::move(empty));
    err << "newsheet: " << argument
        << ": the source is neither a .csv, .tva, .xlsx or .ods file nor ROWSxCOLUMNS (1 to "
        << kMostRows << " rows, 1 to " << kMostColumns << " columns)\n";
    return std::nullopt;
}

// The command line without its options, and what the options asked for.
struct CommandWords {
    bool replace = false;
    // RefuseHeading also stands for "neither --header nor --labels given yet"; readOption relies
    // on that to notice when both are given.
    FirstCsvRow firstRow = FirstCsvRow::RefuseHeading;
    // The first word is DEST; in the NAME=SOURCE form the others are the arguments, in the order
    // their ranges are placed.
    std::vector<std::string> words;
    // The keys keep their dashes, as in "--seed". A map that is not empty is what makes
    // runNewsheet choose the --from form.
    std::map<std::string, std::string> values;  // of the options of the --from form
};

// The options of the --from form, each followed by its value.
const char* const kSplitOptions[] = {"--from", "--outputs", "--classes", "--test", "--seed"};

// Reads the value of the --from form's option at arguments[at], moving at past it; the exit status
// after a message, else nullopt.
std::optional<int> readSplitValue(const std::vector<std::string>& arguments, std::size_t& at,
                                  CommandWords& command, std::ostream& err) {
    const std::string& option = arguments[at];
    // The step to the value comes first, so that at equals the size exactly when the value is
    // missing. The message below uses the same test, so a repeated option at the very end is said
    // to need a value.
    if (++at == arguments.size() || command.values.count(option) != 0) {
        err << "newsheet: " << option
            << (at == arguments.size() ? " needs a value\n" : " is given twice\n");
        return 1;
    }
    // The next argument is taken as it stands, even if it begins with a dash. at now rests on the
    // value and the loop in readOptions steps past it: with "--seed" at 2 and "7" at 3, reading
    // goes on at 4.
    command.values[option] = arguments[at];
    return std::nullopt;
}

// Reads the option at arguments[at] (and its value, moving at past it); the program's exit status
// when it ends the program (after --help, --version or a message), else nullopt.
std::optional<int> readOption(const std::vector<std::string>& arguments, std::size_t& at,
                              CommandWords& command, std::ostream& out, std::ostream& err) {
    const std::string& argument = arguments[at];
    // Options act in the order they are met: "--help --bogus" prints the help and returns 0, while
    // "--bogus --help" fails on the unknown option.
    if (argument == "--help") {
        out << kUsage;
        return 0;
    }
    if (argument == "--version") {
        out << "newsheet 1.0\n";
        return 0;
    }
    if (std::find(std::begin(kSplitOptions), std::end(kSplitOptions), argument) !=
        std::end(kSplitOptions))
        return readSplitValue(arguments, at, command, err);
    if (argument == "--overwrite") {
        command.replace = true;
        return std::nullopt;
    }
    if (argument == "--header" || argument == "--labels") {
        const FirstCsvRow asked = argument == "--header" ? FirstCsvRow::Skip : FirstCsvRow::Keep;
        // Repeating the same option is accepted; only the opposite one is refused.
        if (command.firstRow != FirstCsvRow::RefuseHeading && command.firstRow != asked) {
            err << "newsheet: give --header or --labels, not both\n";
            return 1;
        }
        command.firstRow = asked;
        return std::nullopt;
    }
    err << "newsheet: unknown option '" << argument
        << "'\nTry 'newsheet --help' for more information.\n";
    return 1;
}

// Reads the options into command; the program's exit status when they end it, else nullopt.
std::optional<int> readOptions(const std::vector<std::string>& arguments, CommandWords& command,
                               std::ostream& out, std::ostream& err) {
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        // Only the first "--" is dropped. After it everything is a word, a second "--" included,
        // so DEST may begin with a dash. A lone "-" is a word even before it, by the size test
        // below.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // The test is whether a status is present, not its value: the 0 of --help ends the
            // reading just as a 1 does. at goes by reference, because an option with a value uses
            // up two arguments.
            if (const std::optional<int> status = readOption(arguments, at, command, out, err))
                return status;
        } else {
            command.words.push_back(argument);
        }
    }
    return std::nullopt;
}

// The range name of a NAME=SOURCE argument, new in the sheet; nullopt after a message.
std::optional<std::string> newRangeName(const worksheet::NewSheet& sheet,
                                        const std::string& argument, std::ostream& err) {
    const std::optional<worksheet::NamedArgument> named =
        worksheet::namedArgumentOf(argument, "newsheet", "SOURCE", err);
    if (!named) return std::nullopt;
    const std::string& name = named->name;
    // Only ranges already placed are compared, so each name has to be placed before the next one
    // is checked. The comparison is exact and relies on namedArgumentOf giving the name in the
    // case in which it is stored.
    for (const worksheet::PlacedRange& placed : sheet.ranges) {
        if (placed.upperName == name) {
            err << "newsheet: " << argument << ": the name " << name << " is given twice\n";
            return std::nullopt;
        }
    }
    return name;
}

// Places a range of rows x columns named name in column A from nextRow on, which then moves
// past it and one empty row; its first row, or nullopt after a message naming what (the argument
// it came from) when it does not fit the worksheet.
std::optional<std::uint16_t> placeCorners(worksheet::NewSheet& sheet, const std::string& name,
                                          unsigned rows, unsigned columns, const std::string& what,
                                          const std::string& dest, unsigned& nextRow,
                                          std::ostream& err) {
    // lastRow counts from 0, so one more is the number of rows.
    const unsigned rowsOfKind = worksheet::lastRow(sheet.kind) + 1u;
    // nextRow counts from 0 too. In a sheet of 8192 rows, 10 rows fit from nextRow 8182, as 8182 +
    // 10 = 8192, but not from 8183. The empty row after a range is not counted, so the last range
    // may end on the last row.
    if (nextRow + rows > rowsOfKind) {
        err << "newsheet: " << what << ": " << rows << " rows from row " << nextRow + 1
            << " do not fit into the " << rowsOfKind << " rows of a "
            << worksheet::extensionOf(dest) << " worksheet\n";
        return std::nullopt;
    }
    const auto first = static_cast<std::uint16_t>(nextRow);
    // The corners are first column, first row, last column, last row, all from 0 and inclusive: 7
    // rows and 3 columns at nextRow 0 give 0, 0, 2, 6, which is A1..C7. Both counts must be at
    // least 1, or the subtractions would wrap around.
    sheet.ranges.push_back({name,
                            {0, first, static_cast<std::uint16_t>(columns - 1),
                             static_cast<std::uint16_t>(first + rows - 1)}});
    // After those 7 rows nextRow is 8, leaving index 7 empty. It may pass the sheet's end here,
    // which matters only if another range follows.
    nextRow += rows + 1u;
    return first;
}

// Places content as placeCorners places it, its cells held in the sheet; false after a message.
bool placeRange(worksheet::NewSheet& sheet, const std::string& name, const RangeContent& content,
                const std::string& what, const std::string& dest, unsigned& nextRow,
                std::ostream& err) {
    const std::optional<std::uint16_t> first =
        placeCorners(sheet, name, content.rows, content.columns, what, dest, nextRow, err);
    if (!first) return false;
    // Each cell is copied because content is const. Only its row has to move from the range's
    // count to the sheet's, since all ranges start in column A.
    for (worksheet::RangeCell cell : content.cells) {
        cell.row = static_cast<std::uint16_t>(cell.row + *first);
        sheet.cells.push_back(std::move(cell));
    }
    return true;
}

// Places a streamed range as placeCorners places it, its cells read again as the sheet is
// written, with their messages on err; false after a message.
bool placeStreamedRange(worksheet::NewSheet& sheet, const std::string& name,
                        const StreamedRange& range, const std::string& what,
                        const std::string& dest, unsigned& nextRow, std::ostream& err) {
    const std::optional<std::uint16_t> first =
        placeCorners(sheet, name, range.rows, range.columns, what, dest, nextRow, err);
    if (!first) return false;
    // The extents are copied so that they can be shifted; the writing function is filled in below.
    worksheet::StreamedCells streamed{range.places, {}};
    for (worksheet::ColumnExtent& extent : streamed.places) {
        // An unused column has no rows to shift. For a used one, rows 0 to 6 of a range placed at
        // 8 become 8 to 14.
        if (!extent.used) continue;
        extent.firstRow = static_cast<std::uint16_t>(extent.firstRow + *first);
        extent.lastRow = static_cast<std::uint16_t>(extent.lastRow + *first);
    }
    // The cells function and the offset are captured by value, because the caller's range is gone
    // by the time the sheet is written. err is captured by reference and must outlive the sheet.
    // The offset has to equal the shift given to the extents above.
    streamed.write = [cells = range.cells, offset = *first, &err](const worksheet::CellSink& put) {
        return cells(put, offset, err);
    };
    sheet.streamed.push_back(std::move(streamed));
    return true;
}

// Places the ranges of the NAME=SOURCE arguments; false after a message.
bool addNamedSources(worksheet::NewSheet& sheet, const CommandWords& command, unsigned& nextRow,
                     std::vector<RangeShape>& shapes, std::ostream& err) {
    const std::vector<std::string>& words = command.words;
    // Starts at 1 because words[0] is DEST.
    for (std::size_t i = 1; i < words.size(); ++i) {
        // The name is checked before the source is opened, so a repeated name costs no reading.
        const std::optional<std::string> name = newRangeName(sheet, words[i], err);
        if (!name) return false;
        // Splits at the first '=', so a source may contain one itself: "A=b=c.csv" reads
        // "b=c.csv".
        const std::optional<StreamedRange> content =
            contentOf(words[i], words[i].substr(words[i].find('=') + 1), command.firstRow, err);
        if (!content ||
            !placeStreamedRange(sheet, *name, *content, words[i], words[0], nextRow, err))
            return false;
        shapes.push_back({*name, words[i], content->rows, content->columns});
    }
    return true;
}

// The --from form's request; nullopt after a message.
std::optional<SplitRequest> splitRequestOf(const CommandWords& command, std::ostream& err) {
    // The pointer leads into command.values and stays valid because command is const here; nullptr
    // means the option was not given, which is different from an empty value.
    const auto value = [&command](const char* name) -> const std::string* {
        const auto found = command.values.find(name);
        return found == command.values.end() ? nullptr : &found->second;
    };
    SplitRequest request;
    const std::string* from = value("--from");
    if (from == nullptr) {
        // begin() needs a map that is not empty, which holds because runNewsheet comes this way
        // only then. It is the first key in sorted order, not the first typed: "--test 0.5
        // --outputs 2" names --outputs.
        err << "newsheet: " << command.values.begin()->first << " goes with --from FILE.csv\n";
        return std::nullopt;
    }
    request.csvPath = *from;
    // Without --header this is false, whether --labels was given or not.
    request.header = command.firstRow == FirstCsvRow::Skip;
    const std::string* outputs = value("--outputs");
    const std::string* classes = value("--classes");
    // The two tests are equal when both options are missing and when both are given, so one
    // condition refuses both cases.
    if ((outputs == nullptr) == (classes == nullptr)) {
        err << "newsheet: --from needs --outputs N or --classes COLUMN, one of them\n";
        return std::nullopt;
    }
    if (outputs != nullptr) {
        // The upper limit is one below the most columns, so that even a table of full width keeps
        // a column for its inputs.
        const std::optional<std::int64_t> count =
            command_line::wholeNumberIn(*outputs, 1, kMostColumns - 1);
        if (!count) {
            err << "newsheet: --outputs needs a whole number from 1 to " << kMostColumns - 1
                << ", not '" << *outputs << "'\n";
            return std::nullopt;
        }
        request.outputs = static_cast<unsigned>(*count);
    } else {
        // Kept as text, since it may be a heading or a number and the file has not been read yet.
        request.classColumn = *classes;
    }
    // An option that was not given leaves the request's own default in place, here and for the
    // seed.
    if (const std::string* share = value("--test")) {
        const std::optional<double> parsed = testShareOf(*share);
        if (!parsed) {
            err << "newsheet: --test needs a share above 0 and below 1 such as 1/3 or 0.25, not '"
                << *share << "'\n";
            return std::nullopt;
        }
        request.testShare = *parsed;
    }
    if (const std::string* seed = value("--seed")) {
        const std::optional<std::int64_t> parsed =
            command_line::wholeNumberIn(*seed, 0, 2147483647);
        if (!parsed) {
            err << "newsheet: --seed needs a whole number from 0 to 2147483647, not '" << *seed
                << "'\n";
            return std::nullopt;
        }
        request.seed = static_cast<std::uint64_t>(*parsed);
    }
    return request;
}

// Places the ranges of the --from form; false after a message.
bool addSplitRanges(worksheet::NewSheet& sheet, const CommandWords& command, unsigned& nextRow,
                    std::vector<RangeShape>& shapes, std::ostream& err) {
    // DEST is the only word this form takes.
    if (command.words.size() > 1) {
        err << "newsheet: --from makes every range; '" << command.words[1]
            << "' cannot come with it\n";
        return false;
    }
    const std::optional<SplitRequest> request = splitRequestOf(command, err);
    if (!request) return false;
    // All ranges are made before the first is placed, so a failure in the data leaves the sheet
    // empty.
    const std::optional<std::vector<NamedContent>> ranges = splitDataSet(*request, err);
    if (!ranges) return false;
    for (const NamedContent& range : *ranges) {
        // These names skip newRangeName and are stored as they come, so splitDataSet must give
        // them distinct and in upper case. The name also stands in for the argument in messages.
        if (!placeRange(sheet, range.name, range.content, range.name, command.words[0], nextRow,
                        err))
            return false;
        shapes.push_back({range.name, range.name, range.content.rows, range.content.columns});
    }
    return true;
}

}  // namespace

int runNewsheet(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    CommandWords command;
    if (const std::optional<int> status = readOptions(arguments, command, out, err)) return *status;
    const std::vector<std::string>& words = command.words;
    // The NAME=SOURCE form needs DEST and at least one range, the --from form only DEST.
    if (words.size() < (command.values.empty() ? 2u : 1u)) {
        err << kUsage;
        return 1;
    }
    const std::string& dest = words[0];
    const std::optional<WorksheetKind> kind = worksheet::worksheetKindOf(dest);
    if (!kind) {
        err << "newsheet: " << dest << " does not end in .WKS, .WK1, .WRK or .WR1\n";
        return 1;
    }
    // Refusing here spares the reading of the sources. writeSheet gets the same replace flag and
    // can still report Exists if DEST appears in the meantime.
    if (!command.replace && exists(dest)) {
        err << "newsheet: " << dest << " exists; give --overwrite to replace it\n";
        return 1;
    }

    // The kind is fixed before any range is placed, because placeCorners takes the number of rows
    // from it.
    worksheet::NewSheet sheet{*kind, {}, {}, {}};
    unsigned nextRow = 0;
    std::vector<RangeShape> shapes;
    const bool added = command.values.empty()
                           ? addNamedSources(sheet, command, nextRow, shapes, err)
                           : addSplitRanges(sheet, command, nextRow, shapes, err);
    // The shapes can be checked only once all ranges are known, and before writeSheet, so that a
    // mismatch leaves DEST as it was.
    if (!added || !checkUseShapes(shapes, err)) return 1;

    if (!writeSheet(sheet, dest, command.replace, err)) return 1;
    // Printed only after the write has succeeded, in the order of placement, so a failed run lists
    // no ranges.
    for (const worksheet::PlacedRange& range : sheet.ranges)
        out << range.upperName << " " << worksheet::cornersText(range.corners) << "\n";
    return 0;
}

}  // namespace environment
