/*
 * Carries out the command-line pass: two files in, one worksheet copy out, with a report and
 * perhaps a warning. runUseCommand checks the words and calls usePass, which finds and locks the
 * worksheet, reads its ranges and the network, scales the inputs, works out the answers and hands
 * them to the merge. The checks come before the merge, so a refusal by one of them writes no
 * output. A helper that can't go on throws a Refusal, which runUseCommand turns into one line on
 * err and status 1.
 */
#include "use_command/use_command.h"

#include "command_line/arguments.h"
#include "command_line/file_words.h"
#include "command_line/reader_message.h"
#include "console/console.h"
#include "filelib/file_lock.h"
#include "filelib/replacement.h"
#include "putrange/putrange_run.h"
#include "use/answer_classes.h"
#include "use/network_file.h"
#include "use_command/answer_cells.h"
#include "use_command/answer_score.h"
#include "use_command/test_cells.h"
#include "worksheet/range_reading.h"

#include <strings.h>
#include <cctype>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace use {
namespace {

namespace fs = std::filesystem;

// The default output name and the rules for classes told here are coded in defaultOutput,
// classesOf and usePass; a change there needs this text changed too.
constexpr const char* kUsage =
    "Usage: use NET WORKSHEET [--output FILE] [--score]\n"
    "       use [--mono]   (the full-screen dialog, from center)\n"
    "Runs the trained network file NET (.NET added when it has no extension) over the TESTDATA\n"
    "range of WORKSHEET (.WKS, .WK1, .WRK or .WR1; the extension may be left out) and writes a\n"
    "copy of the worksheet with the answers in its RESULTS range. With a CLASSES range (one\n"
    "class name per output) it says how many records went to each class: that of the largest\n"
    "output. A record with an input outside the range the network was trained on is answered\n"
    "for the nearest end of that range; use says so on standard error.\n"
    "\n"
    "  --output FILE  the copy to write, a worksheet of WORKSHEET's kind (default: results with\n"
    "                 the worksheet's extension, beside the worksheet); an earlier file of that\n"
    "                 name is replaced\n"
    "  --score        compare the answers with the worksheet's ANSWERS range: the accuracy and\n"
    "                 a confusion table of the classes, or each output's mean and largest\n"
    "                 absolute error; status 1 when there is no ANSWERS range to compare with\n"
    "  --help         show this help and exit\n"
    "  --version      show the name and version and exit\n";

// A failure of the pass: its one-line message, the program's name still to come.
struct Refusal {
    // Held without "use: " and without a line end; runUseCommand adds both.
    std::string message;
};

std::string defaultOutput(const std::string& worksheet) {
    // DATA/IRIS.WK1 gives DATA/results.wk1: the folder keeps its case, the extension is lowered.
    std::string extension = fs::path(worksheet).extension().string();
    // tolower takes the values of an unsigned char; a negative char passed straight in would be
    // undefined behaviour.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (fs::path(worksheet).parent_path() / ("results" + extension)).string();
}

// What a range of the worksheet is read as, or the refusal of getrange's message.
template <typename Read>
auto readOrRefuse(const std::string& worksheet, Read read) {
    // The reader's message is kept aside until the read is known to have failed; after a success
    // it is dropped.
    std::ostringstream said;
    auto value = read(said);
    if (!value) throw Refusal{command_line::readerMessage(worksheet, said.str())};
    return *std::move(value);
}

// What the command line asks of a pass.
struct UseRequest {
    std::string networkWord;
    std::string worksheetWord;
    // Empty when --output was not given; outputFor then takes the default name.
    std::optional<std::string> output;
    bool score = false;
};

// What a pass did: the file written, and what it says of the answers.
struct UseOutcome {
    std::string written;
    std::string report;   // on standard output
    std::string warning;  // on standard error, without the program's name
};

// The answers, O a record, as a table of rows.
AnswerTable answerTable(const std::vector<float>& answers, std::size_t outputs) {
    // outputs must be at least 1, or the loop would not move on, and must divide the number of
    // answers: 6 answers of 3 outputs make the rows 0-2 and 3-5.
    AnswerTable table;
    for (std::size_t at = 0; at < answers.size(); at += outputs)
        table.emplace_back(answers.begin() + std::ptrdiff_t(at),
                           answers.begin() + std::ptrdiff_t(at + outputs));
    return table;
}

// The worksheet corners of the range named name, which the worksheet has.
worksheet::RangeCorners cornersOf(const std::string& worksheet, const char* name) {
    // Callers come here after the range itself was read, so messages are dropped; a name that is
    // not found gives default corners.
    std::ostringstream ignored;
    for (const worksheet::RangeName& range :
         worksheet::readRangeNames(worksheet, worksheet, ignored)
             .value_or(std::vector<worksheet::RangeName>{}))
        if (::strcasecmp(range.name.c_str(), name) == 0) return range.corners;
    return {};
}

// Why a test value could not be used, naming its worksheet cell.
std::string testCellProblem(const std::string& worksheet, const std::string& networkPath,
                            const NetworkFile& network, const TestDataNotes& notes) {
    // Records and fields are counted from 1, hence the - 1 below: with the corners' start at
    // column 2, row 5, record 3 and field 2 lie at column 3, row 7.
    const worksheet::RangeCorners corners = cornersOf(worksheet, "TESTDATA");
    const std::string cell =
        worksheet::cellName(corners.startColumn + unsigned(notes.failedField) - 1,
                            corners.startRow + unsigned(notes.failedRecord) - 1);
    const std::string where = "TESTDATA cell " + cell + " (record " +
                              std::to_string(notes.failedRecord) + ", field " +
                              std::to_string(notes.failedField) + ")";
    // A value that is no number is a matter of the worksheet, a range that can't scale is one of
    // the network, and each message begins with the file concerned.
    if (!notes.unscalable)
        return worksheet + ": " + where + " holds no number (a label, an empty cell, NA or ERR).";
    const std::size_t field = std::size_t(notes.failedField) - 1;
    return networkPath + ": input field " + std::to_string(notes.failedField) + " has the range " +
           std::to_string(network.inputMinimum[field]) + " to " +
           std::to_string(network.inputMaximum[field]) + ", which cannot scale " + where + ".";
}

// The records clamped into the trained range, by their worksheet rows; "" when none was.
std::string clampWarning(const std::string& worksheet, const std::string& networkPath,
                         const TestDataNotes& notes) {
    if (notes.clampedCount == 0) return "";
    const unsigned firstRow = cornersOf(worksheet, "TESTDATA").startRow;
    std::string rows;
    for (const int record : notes.clamped)
        rows += (rows.empty() ? "" : ", ") + std::to_string(firstRow + unsigned(record));
    // clampedCount may exceed the records listed: 12 clamped with 10 listed ends in ", ..." to
    // show that the rows are not complete.
    return worksheet + ": " + std::to_string(notes.clampedCount) + " record" +
           (notes.clampedCount == 1 ? " has" : "s have") + " an input outside the range " +
           networkPath + " was trained on, answered as at the nearest end of it: worksheet row" +
           (notes.clamped.size() == 1 ? " " : "s ") + rows +
           (notes.clampedCount > long(notes.clamped.size()) ? ", ..." : "") + ".";
}

// The worksheet's class names, one per output, or none.
std::vector<std::string> classesOf(const std::string& worksheet, const std::string& networkPath,
                                   const NetworkFile& network) {
    std::ostringstream said;
    // nullopt is a failed read, while an empty list means there are no class names and is
    // accepted.
    const std::optional<std::vector<std::string>> classes =
        readClassNames(worksheet, worksheet, said);
    if (!classes) throw Refusal{command_line::readerMessage(worksheet, said.str())};
    // The report uses the winning output's column as an index into the names, so a shorter list
    // would be read past its end.
    if (!classes->empty() && classes->size() != std::size_t(network.outputCount))
        throw Refusal{worksheet + ": CLASSES names " + std::to_string(classes->size()) +
                      " classes for " + networkPath + "'s " + std::to_string(network.outputCount) +
                      " outputs."};
    return *classes;
}

// The ANSWERS range, as many records and fields as the answers.
AnswerTable knownAnswersOf(const std::string& worksheet, const RangeCounts& results) {
    std::ostringstream said;
    const std::optional<worksheet::RangeCells> range =
        worksheet::readRange(worksheet, worksheet, "ANSWERS", said);
    if (!range) throw Refusal{command_line::readerMessage(worksheet, said.str())};
    // The scores take known values at the answers' own positions, so a smaller ANSWERS range would
    // be read out of bounds.
    if (range->rows != results.recordCount || range->columns != results.fieldCount)
        throw Refusal{worksheet + ": ANSWERS is not as large as RESULTS (" +
                      std::to_string(results.recordCount) + " by " +
                      std::to_string(results.fieldCount) + "); nothing to score against."};
    AnswerTable known(std::size_t(range->rows), std::vector<double>(std::size_t(range->columns)));
    for (int r = 0; r < range->rows; ++r) {
        for (int c = 0; c < range->columns; ++c) {
            // Cells are looked up by row and column counted from 0 within the range; one with no
            // entry is refused just like a label.
            const auto cell = range->cells.find({r, c});
            if (cell == range->cells.end() || !holdsNumber(cell->second)) {
                const worksheet::RangeCorners corners = cornersOf(worksheet, "ANSWERS");
                throw Refusal{worksheet + ": ANSWERS cell " +
                              worksheet::cellName(corners.startColumn + unsigned(c),
                                                  corners.startRow + unsigned(r)) +
                              " holds no number; nothing to score against."};
            }
            known[std::size_t(r)][std::size_t(c)] = cell->second.number;
        }
    }
    return known;
}

// The file to write: a worksheet of the source's kind; a name without an extension gets the
// worksheet's, as PUTRANGE would give it.
std::string outputFor(const std::string& worksheet, const std::optional<std::string>& given) {
    // For sheet.wk1, no given name becomes results.wk1 and "out" becomes out.wk1; a name whose
    // extension is of another kind is refused.
    std::string output = given.value_or(defaultOutput(worksheet));
    if (!fs::path(output).has_extension()) output += fs::path(worksheet).extension().string();
    if (worksheet::worksheetKindOf(output) != worksheet::worksheetKindOf(worksheet))
        throw Refusal{"the output " + output + " must be a " + worksheet::extensionOf(worksheet) +
                      " worksheet, as " + worksheet + " is."};
    return output;
}

// USE's pass, its checks in USE's order.
UseOutcome usePass(const UseRequest& request) {
    const std::string networkName = command_line::networkFileName(request.networkWord);
    // The name is matched without regard to case, so the path found may be spelt otherwise than
    // typed; later messages use the path.
    const std::optional<std::string> networkPath = worksheet::findFileIgnoringCase(networkName);
    if (!networkPath) throw Refusal{networkName + " file not found.  You must CREATE it first."};
    const std::optional<std::string> sheetPath = command_line::worksheetFor(request.worksheetWord);
    if (!sheetPath)
        throw Refusal{request.worksheetWord + ": no such worksheet (.WKS, .WK1, .WRK or .WR1)."};
    // The worksheet is read twice, for its ranges and for the merge: no other program rewrites it
    // in between.
    filelib::FileLock held;
    // Only a lock held by another program stops the pass; other outcomes go on. The variable held
    // lasts to the end of the function, past the merge.
    if (filelib::lockFile(held, *sheetPath) == filelib::LockOutcome::HeldElsewhere)
        throw Refusal{*sheetPath + " is held by another program writing it."};
    UseOutcome outcome;
    // An output of the wrong kind is refused here, before a range is read.
    outcome.written = outputFor(*sheetPath, request.output);

    const TestCells testCells = readOrRefuse(*sheetPath, [&](std::ostream& said) {
        return readTestCells(*sheetPath, *sheetPath, "TESTDATA", said);
    });
    const RangeCounts& test = testCells.counts;
    // The cells of RESULTS are to be replaced in the copy, so its size is enough and their old
    // contents are not read.
    const RangeCounts results = readOrRefuse(*sheetPath, [&](std::ostream& said) {
        return readRangeShape(*sheetPath, *sheetPath, "RESULTS", said);
    });
    if (results.recordCount != test.recordCount)
        throw Refusal{*sheetPath +
                      ": TESTDATA and RESULTS ranges have different numbers of "
                      "records (" +
                      std::to_string(test.recordCount) + " and " +
                      std::to_string(results.recordCount) + ")."};

    const std::optional<NetworkFile> network = readNetworkFile(*networkPath);
    if (!network) throw Refusal{*networkPath + " is not a readable network file."};
    // scaleTestValues gets a flat list and the network but not the field count, so a range of
    // another width would be cut into wrong records.
    if (test.fieldCount != network->inputCount)
        throw Refusal{*sheetPath + ": TESTDATA range has wrong number of input fields (" +
                      std::to_string(test.fieldCount) + " for " + *networkPath + "'s " +
                      std::to_string(network->inputCount) + ")."};
    if (results.fieldCount != network->outputCount)
        throw Refusal{*sheetPath + ": RESULTS range has wrong number of output fields (" +
                      std::to_string(results.fieldCount) + " for " + *networkPath + "'s " +
                      std::to_string(network->outputCount) + ")."};
    const std::vector<std::string> classes = classesOf(*sheetPath, *networkPath, *network);
    // Read before the merge, so --score without a usable ANSWERS range refuses and leaves no
    // output file.
    const AnswerTable known = request.score ? knownAnswersOf(*sheetPath, results) : AnswerTable{};

    ScaledRecords scaled;
    TestDataNotes notes;
    // notes serves both outcomes: the failing cell for testCellProblem, or the clamped records for
    // clampWarning.
    if (!scaleTestValues(testCells.values, test.recordCount, *network, scaled.values, &notes))
        throw Refusal{testCellProblem(*sheetPath, *networkPath, *network, notes)};
    scaled.recordCount = test.recordCount;
    std::vector<float> answers;
    // Zero is success; otherwise the number is that of the failing record, counted from 1.
    if (const int record = answersOfEveryRecord(*network, scaled, answers))
        throw Refusal{*networkPath + ": the arithmetic fails on TESTDATA record " +
                      std::to_string(record) + "."};
    outcome.warning = clampWarning(*sheetPath, *networkPath, notes);

    // The answers go to the merge as the cells PUTRANGE would read of them.
    std::ostringstream said, banner;
    // answerCells keeps a reference to answers, which must live until the merge returns. The cells
    // are handed over row by row, one for each record and output: 150 records of 3 outputs make
    // 450. What the merge says on banner is not shown.
    if (putrange::rangeWriterRun(
            {*sheetPath, "RESULTS", "", outcome.written, false},
            worksheet::summaryOfFullRange(static_cast<std::uint16_t>(test.recordCount),
                                          static_cast<std::uint16_t>(network->outputCount)),
            answerCells(answers), banner, said) != 0)
        throw Refusal{command_line::readerMessage(outcome.written, said.str())};

    // The table of doubles is built just when a report will use it.
    const AnswerTable given = classes.empty() && !request.score
                                  ? AnswerTable{}
                                  : answerTable(answers, std::size_t(network->outputCount));
    // Class names alone give the counts; with --score the confusion table follows them, or the
    // errors by output stand alone where there are no names.
    if (!classes.empty()) outcome.report += classCountsText(classes, given);
    if (request.score)
        outcome.report +=
            classes.empty() ? numberScoreText(given, known) : classScoreText(classes, given, known);
    return outcome;
}

}  // namespace

int runUseCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const command_line::Arguments read =
        command_line::readArguments(arguments, {"--output"}, {"--score"});
    // Comes before the check of the words, so "use --help" needs no files.
    if (const std::optional<int> status =
            command_line::answerHelpOrVersion(read, kUsage, "use 1.0", out))
        return *status;
    std::string problem = read.problem;
    // A problem found by readArguments is told first; the number of words is looked at only when
    // there is none. The third word is named as the first one too many.
    if (problem.empty() && read.words.size() != 2)
        problem = read.words.size() < 2 ? "a network file and a worksheet are needed (try "
                                          "'use --help')"
                                        : "two files only, not '" + read.words[2] + "'";
    if (!problem.empty()) {
        err << "use: " << problem << ".\n";
        return 1;
    }
    const auto output = read.values.find("--output");
    // Done ahead of the pass, so that a signal during the merge finds the cleanup in place.
    filelib::removeTemporaryFilesOnSignals();
    try {
        const UseOutcome outcome =
            usePass({read.words[0], read.words[1],
                     output == read.values.end() ? std::nullopt
                                                 : std::optional<std::string>(output->second),
                     read.switches.count("--score") != 0});
        // The warning goes to err so that out holds only the report; clamped records leave the
        // status handed on below at 0.
        if (!outcome.warning.empty()) err << "use: " << outcome.warning << "\n";
        out << "Answers stored in " << outcome.written << ".\n" << outcome.report;
        return command_line::statusAfterReport(out, err, "use", 0);
    } catch (const Refusal& refusal) {
        err << "use: " << refusal.message << "\n";
        return 1;
    }
}

}  // namespace use
