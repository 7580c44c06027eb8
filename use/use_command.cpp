/*
 * Runs a trained network over a worksheet from the command line, without the full-screen dialog.
 * runUseCommand sorts out the arguments and usePass does the work; a Refusal thrown at any depth
 * of the pass comes back to one catch, which prints its message and returns 1. Both ranges are
 * held in memory as text, and the TESTDATA text is read twice, first for its counts and then for
 * its values. usePass starts writing after the ranges, the network and the arithmetic on each
 * record have passed their checks, so a refusal up to that point leaves an earlier output file as
 * it was.
 */
#include "use/use_command.h"

#include "command_line/arguments.h"
#include "command_line/file_words.h"
#include "command_line/reader_message.h"
#include "console/console.h"
#include "filelib/named_temporaries.h"
#include "filelib/replacement.h"
#include "putrange/putrange_run.h"
#include "use/answers.h"
#include "use/network_file.h"
#include "use/test_data.h"
#include "worksheet/range_reading.h"

#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace use {
namespace {

namespace fs = std::filesystem;

// The default described under --output is built by defaultOutput, so the two have to be changed
// together.
constexpr const char* kUsage =
    "Usage: use NET WORKSHEET [--output FILE]\n"
    "       use [--mono]   (the full-screen dialog, from center)\n"
    "Runs the trained network file NET (.NET added when it has no extension) over the TESTDATA\n"
    "range of WORKSHEET (.WKS, .WK1, .WRK or .WR1; the extension may be left out) and writes a\n"
    "copy of the worksheet with the answers in its RESULTS range.\n"
    "\n"
    "  --output FILE  the copy to write (default: results with the worksheet's extension,\n"
    "                 beside the worksheet); an earlier file of that name is replaced\n"
    "  --help         show this help and exit\n"
    "  --version      show the name and version and exit\n";

// A failure of the pass: its one-line message, the program's name still to come.
struct Refusal {
    // The type is not derived from std::exception, so a handler for that class lets it pass; it
    // has to be caught by its own name.
    std::string message;
};

// data/SHEET.WK1 gives data/results.wk1. A name without a folder has an empty parent path and
// gives plain results.wk1, in the current folder.
std::string defaultOutput(const std::string& worksheet) {
    std::string extension = fs::path(worksheet).extension().string();
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char above 127 may have.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (fs::path(worksheet).parent_path() / ("results" + extension)).string();
}

std::string rangeText(const std::string& worksheet, const char* range) {
    std::ostringstream said;
    const std::optional<std::string> text =
        environment::readRangeAsText(worksheet, worksheet, range, said);
    // The reader's complaints were collected in said instead of being printed, so they reach the
    // user as this one refusal.
    if (!text) throw Refusal{environment::readerMessage(worksheet, said.str())};
    return *text;
}

// A range-data file of the answers for PUTRANGE, removed again when the pass ends, or by the
// file library when a signal ends the program, or by the next use when this one was killed.
class AnswerFile {
public:
    AnswerFile() {
        const std::string folder = fs::temp_directory_path().string();
        filelib::removeStaleTemporaries(folder);
        // The call makes the file and puts its name in path_. The descriptor is closed again
        // because writeAnswers and the range writer work by name.
        const int descriptor = filelib::createNamedTemporary(folder + "/use-answers.tva", path_);
        // When a constructor throws, the destructor does not run, so nothing is removed under a
        // name that was never made.
        if (descriptor < 0)
            throw Refusal{"cannot make a file for the answers in " + folder + ": " +
                          std::strerror(errno)};
        ::close(descriptor);
    }
    ~AnswerFile() { filelib::removeTemporary(path_); }
    // Two copies would both remove the same path, the first while the other still needs it.
    AnswerFile(const AnswerFile&) = delete;
    AnswerFile& operator=(const AnswerFile&) = delete;
    const std::string& name() const { return path_; }

private:
    std::string path_;
};

// USE's pass, its checks in USE's order; returns the file written.
std::string usePass(const std::string& networkWord, const std::string& worksheetWord,
                    const std::optional<std::string>& outputGiven) {
    const std::string networkName = environment::networkFileName(networkWord);
    const std::optional<std::string> networkPath = environment::findFileIgnoringCase(networkName);
    if (!networkPath) throw Refusal{networkName + " file not found.  You must CREATE it first."};
    const std::optional<std::string> worksheet = environment::worksheetFor(worksheetWord);
    if (!worksheet)
        throw Refusal{worksheetWord + ": no such worksheet (.WKS, .WK1, .WRK or .WR1)."};

    const std::string testText = rangeText(*worksheet, "TESTDATA");
    const std::string resultsText = rangeText(*worksheet, "RESULTS");
    RangeCounts test, results;
    std::istringstream testStream(testText), resultsStream(resultsText);
    // This reads just the counts at the head of each text; the cells are read further down, once
    // the counts are known to fit.
    if (!readRangeCounts(testStream, test) || !readRangeCounts(resultsStream, results))
        throw Refusal{*worksheet + ": a range too large for USE."};
    if (results.recordCount != test.recordCount)
        throw Refusal{*worksheet +
                      ": TESTDATA and RESULTS ranges have different numbers of "
                      "records (" +
                      std::to_string(test.recordCount) + " and " +
                      std::to_string(results.recordCount) + ")."};

    const std::optional<NetworkFile> network = readNetworkFile(*networkPath);
    if (!network) throw Refusal{*networkPath + " is not a readable network file."};
    // With three columns in TESTDATA and a network of two inputs the message ends in "(3 for", the
    // network file's name and "'s 2)".
    if (test.fieldCount != network->inputCount)
        throw Refusal{*worksheet + ": TESTDATA range has wrong number of input fields (" +
                      std::to_string(test.fieldCount) + " for " + *networkPath + "'s " +
                      std::to_string(network->inputCount) + ")."};
    if (results.fieldCount != network->outputCount)
        throw Refusal{*worksheet + ": RESULTS range has wrong number of output fields (" +
                      std::to_string(results.fieldCount) + " for " + *networkPath + "'s " +
                      std::to_string(network->outputCount) + ")."};

    ScaledRecords scaled;
    // readScaledTestData expects the range data from its first line, counts included, and the
    // counts have already been read. clear() comes first because seekg does nothing on a stream in
    // a failed state.
    testStream.clear();
    testStream.seekg(0);
    if (!readScaledTestData(testStream, *network, scaled.values))
        throw Refusal{*worksheet + ": TESTDATA holds a cell that is no number, or " + *networkPath +
                      " has an input field it cannot scale."};
    // The reader fills in the values alone, so the count has to be set before firstFailingRecord
    // goes through the records.
    scaled.recordCount = test.recordCount;
    // Records are numbered from 1, as 0 means that none fails.
    if (const int record = firstFailingRecord(*network, scaled))
        throw Refusal{*networkPath + ": the arithmetic fails on TESTDATA record " +
                      std::to_string(record) + "."};

    // A name without an extension gets the worksheet's, as PUTRANGE would give it.
    std::string output = outputGiven.value_or(defaultOutput(*worksheet));
    // For SHEET.WKS, --output copy becomes copy.WKS, in the worksheet's own case, while copy.wk1
    // is left alone.
    if (!fs::path(output).has_extension()) output += fs::path(*worksheet).extension().string();
    // Made after the checks, so a refused pass leaves no temporary file behind, and kept until the
    // return because the range writer reads it by name.
    const AnswerFile answers;
    try {
        writeAnswers(answers.name(), *network, scaled);
    } catch (const console::Failure& failure) {
        throw Refusal{"cannot write the answers: " + std::string(failure.what())};
    }
    std::ostringstream said, banner;
    // The writer's banner is collected and dropped; what it says on failure becomes the refusal.
    if (rangewriter::rangeWriterRun({*worksheet, "RESULTS", answers.name(), output, false}, banner,
                                    said) != 0)
        throw Refusal{environment::readerMessage(output, said.str())};
    return output;
}

}  // namespace

int runUseCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const environment::Arguments read = environment::readArguments(arguments, {"--output"}, {});
    // Help and version are answered before any problem is looked at, so use --help works without
    // the two files.
    if (const std::optional<int> status =
            environment::answerHelpOrVersion(read, kUsage, "use 1.0", out))
        return *status;
    std::string problem = read.problem;
    // A problem found while reading the arguments takes precedence over a wrong number of files.
    // With three files the message names the third, the first one too many.
    if (problem.empty() && read.words.size() != 2)
        problem = read.words.size() < 2 ? "a network file and a worksheet are needed (try "
                                          "'use --help')"
                                        : "two files only, not '" + read.words[2] + "'";
    if (!problem.empty()) {
        err << "use: " << problem << ".\n";
        return 1;
    }
    const auto output = read.values.find("--output");
    // This comes before the pass, so that a signal arriving once the answers file exists finds the
    // removal already in place.
    filelib::removeTemporaryFilesOnSignals();
    try {
        const std::string written =
            usePass(read.words[0], read.words[1],
                    output == read.values.end() ? std::nullopt
                                                : std::optional<std::string>(output->second));
        // The name printed is the one usePass returns, with any extension it added, and not the
        // word the user typed.
        out << "Answers stored in " << written << ".\n";
        return environment::statusAfterReport(out, err, "use", 0);
    } catch (const Refusal& refusal) {
        err << "use: " << refusal.message << "\n";
        return 1;
    }
}

}  // namespace use
