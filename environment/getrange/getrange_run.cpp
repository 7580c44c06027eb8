#include "environment/getrange/getrange_run.h"

#include "environment/getrange/workbook_output.h"
#include "filelib/destination.h"
#include "filelib/replacement.h"
#include "use/answer_classes.h"
#include "worksheet/range_output.h"

#include <strings.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

namespace environment {
namespace {

namespace fs = std::filesystem;

const char kUsage[] =
    "Usage: getrange WORKSHEET [RANGE OUTPUT]\n"
    "With WORKSHEET alone, lists its named ranges, one a line: the name, a tab, the corners.\n"
    "With RANGE and OUTPUT, writes the named range (case ignored) into OUTPUT: as CSV when OUTPUT\n"
    "ends in .csv or is - (standard output), else as the range-data file OUTPUT (.tva added when\n"
    "it has no extension). CSV of the RESULTS range of a worksheet with a CLASSES range ends each\n"
    "record with the name of its class: the class of its largest answer.\n"
    "OUTPUT ending in .xlsx is a workbook: one sheet named after the range, numbers as numbers\n"
    "of 16 significant digits (getrange says how many it rounded), labels as text.\n"
    "WORKSHEET is a 1-2-3 or Symphony worksheet (.WKS, .WK1, .WRK or .WR1).\n"
    "CSV keeps every label as it is, and writes each number with the fewest digits that read\n"
    "back to it: as a plain decimal (0.0001, 123456.25) from 1e-5 up to 1e15, else with an\n"
    "exponent (1e-06, 1.5e+20).\n"
    "A range-data file cannot hold a double quote, a line end or more than 240 characters in a\n"
    "label: they are written as an apostrophe, a blank and the first 240 characters, and -0 as\n"
    "0; getrange then says on standard error how many labels and numbers it changed.\n"
    "  --help     show this help and exit\n"
    "  --version  show the name and version and exit\n"
    "Exit status 0 on success, 1 otherwise (OUTPUT is then untouched).\n";

// What follows a wrong command line's message, on the same line.
const char kUsageHint[] =
    " (usage: getrange WORKSHEET [RANGE OUTPUT]; getrange --help says more)\n";

bool endsWithIgnoringCase(const std::string& text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    for (std::size_t k = 0; k < ending.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(text[text.size() - ending.size() + k])) !=
            std::tolower(static_cast<unsigned char>(ending[k])))
            return false;
    }
    return true;
}

// What is wrong with a command line that names no run, or "" when it names one.
std::string commandLineProblem(int argc, const char* const* argv) {
    for (int k = 1; k < argc; ++k) {
        if (std::string_view(argv[k]).rfind("--", 0) == 0)
            return std::string("unknown option ") + argv[k];
    }
    if (argc == 1) return "no WORKSHEET given";
    if (argc == 3) return std::string("no OUTPUT given to write the range ") + argv[2] + " into";
    if (argc > 4) return "too many arguments";
    if (argc == 4 && argv[3][0] == '\0') return "an empty OUTPUT name";
    return "";
}

// Says why path could not be written (errno tells it for a failure); false.
bool cannotWrite(const std::string& path, filelib::Outcome outcome, std::ostream& err) {
    err << "getrange: cannot write " << path << ": "
        << (outcome == filelib::Outcome::NotAFile ? "it is " + filelib::otherKindAt(path)
                                                  : std::string(std::strerror(errno)))
        << "\n";
    return false;
}

// The one place the output file is written: through the file library, which puts what fill
// wrote under path only once it is all on the disk; false after a message, with whatever was
// under path untouched.
bool writeOutput(const std::string& path, const worksheet::RangeTextFill& fill, std::ostream& err) {
    filelib::Replacement replacement;
    const filelib::Outcome begun = filelib::beginReplacement(replacement, path, true);
    if (begun != filelib::Outcome::Done) return cannotWrite(path, begun, err);
    bool refused = false;
    int error = 0;
    const bool filled = fill([&](const char* data, std::size_t size) {
        refused = !filelib::writeReplacement(replacement, data, size);
        error = errno;
        return !refused;
    });
    if (!filled) {
        filelib::abandonReplacement(replacement);
        errno = error;
        // A fill that failed without a refused write has said why.
        return refused && cannotWrite(path, filelib::Outcome::Failed, err);
    }
    const filelib::Outcome committed = filelib::commitReplacement(replacement, true);
    return committed == filelib::Outcome::Done || cannotWrite(path, committed, err);
}

// The worksheet's named ranges on out, one a line.
bool listRanges(const std::string& path, const std::string& sourceName, std::ostream& out,
                std::ostream& err) {
    const std::optional<std::vector<worksheet::RangeName>> names =
        worksheet::readRangeNames(path, sourceName, err);
    if (!names) return false;
    worksheet::printRangeNames(*names, sourceName, out);
    return true;
}

// An output that keeps the text in memory and puts it on out once it is whole, so a second run
// of the fill (for cells out of row order) starts afresh.
worksheet::RangeTextOutput standardOutput(std::ostream& out) {
    return [&out](const worksheet::RangeTextFill& fill) {
        std::string text;
        const bool filled = fill([&text](const char* data, std::size_t size) {
            text.append(data, size);
            return true;
        });
        if (filled) out << text << std::flush;
        return filled && static_cast<bool>(out);
    };
}

// The answers of a worksheet that names its classes, as CSV with the class of each record last.
// The RESULTS range with the class of each record in a last column; nullopt after a message.
std::optional<worksheet::RangeCells> classAnswers(const std::string& path,
                                                  const std::string& sourceName,
                                                  std::string_view rangeName,
                                                  const std::vector<std::string>& classes,
                                                  std::ostream& err) {
    const std::optional<worksheet::RangeCells> range =
        worksheet::readRange(path, sourceName, rangeName, err);
    if (!range) return std::nullopt;
    if (static_cast<std::size_t>(range->columns) != classes.size()) {
        err << "getrange: " << sourceName << ": " << rangeName << " has " << range->columns
            << " columns, but CLASSES names " << classes.size() << " classes.\n";
        return std::nullopt;
    }
    return use::withClassColumn(*range, classes);
}

bool writeClassAnswers(const std::string& path, const std::string& sourceName,
                       std::string_view rangeName, const std::vector<std::string>& classes,
                       const worksheet::RangeTextOutput& output, std::ostream& err) {
    const std::optional<worksheet::RangeCells> answers =
        classAnswers(path, sourceName, rangeName, classes, err);
    if (!answers) return false;
    const std::string text = worksheet::csvText(*answers);
    return output(
        [&text](const worksheet::RangeTextSink& sink) { return sink(text.data(), text.size()); });
}

bool isResults(std::string_view rangeName) {
    return ::strcasecmp(std::string(rangeName).c_str(), "RESULTS") == 0;
}

// The range as a workbook: the RESULTS range of a worksheet with CLASSES with its class column,
// as in CSV.
bool writeWorkbook(const std::string& path, const std::string& sourceName,
                   std::string_view rangeName, const std::string& outputName, std::ostream& err) {
    std::optional<std::vector<std::string>> classes = std::vector<std::string>{};
    if (isResults(rangeName)) classes = use::readClassNames(path, sourceName, err);
    if (!classes) return false;
    const std::optional<worksheet::RangeCells> cells =
        classes->empty() ? worksheet::readRange(path, sourceName, rangeName, err)
                         : classAnswers(path, sourceName, rangeName, *classes, err);
    return cells && writeRangeWorkbook(*cells, rangeName, outputName, err);
}

// The named range into the output file: CSV when its name ends in ".csv", else range data; "-"
// is standard output, as CSV. The RESULTS range of a worksheet with CLASSES gets the class of each
// record in a last column of CSV.
bool writeRange(const std::string& path, const std::string& sourceName, std::string_view rangeName,
                std::string outputName, std::ostream& out, std::ostream& err) {
    const bool toStandardOutput = outputName == "-";
    const worksheet::RangeTextForm form =
        toStandardOutput || endsWithIgnoringCase(outputName, ".csv")
            ? worksheet::RangeTextForm::Csv
            : worksheet::RangeTextForm::RangeData;
    if (!toStandardOutput &&
        fs::path(outputName).filename().string().find('.') == std::string::npos)
        outputName += ".tva";
    // The output replaces a file only once the range has been read, and never the worksheet.
    const std::optional<std::string> existingOutput = worksheet::findFileIgnoringCase(outputName);
    if (!toStandardOutput && (worksheet::sameFile(path, outputName) ||
                              (existingOutput && worksheet::sameFile(path, *existingOutput)))) {
        err << "getrange: the output " << outputName << " is the worksheet " << sourceName
            << " itself.\n";
        return false;
    }
    if (endsWithIgnoringCase(outputName, ".xlsx"))
        return writeWorkbook(path, sourceName, rangeName, outputName, err);
    const worksheet::RangeTextOutput output =
        toStandardOutput ? standardOutput(out) : [&](const worksheet::RangeTextFill& fill) {
            return writeOutput(outputName, fill, err);
        };
    if (form == worksheet::RangeTextForm::Csv && isResults(rangeName)) {
        const std::optional<std::vector<std::string>> classes =
            use::readClassNames(path, sourceName, err);
        if (!classes) return false;
        if (!classes->empty())
            return writeClassAnswers(path, sourceName, rangeName, *classes, output, err);
    }
    worksheet::OpenRange range;
    if (!worksheet::openRange(range, path, sourceName, rangeName, err)) return false;
    worksheet::FormatChanges changes;
    const bool written = worksheet::writeRangeText(range, form, sourceName, err, output, changes);
    const std::string changed = worksheet::formatChangesText(changes);
    if (written && !changed.empty()) err << "getrange: " << outputName << ": " << changed << ".\n";
    return written;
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
    if (const std::string problem = commandLineProblem(argc, argv); !problem.empty()) {
        err << "getrange: " << problem << kUsageHint;
        return 1;
    }
    const std::string sourceName = argv[1];
    const std::optional<std::string> path = worksheet::findFileIgnoringCase(sourceName);
    if (!path) {
        err << "getrange: " << sourceName << " " << worksheet::notFoundText(sourceName) << "\n";
        return 1;
    }
    const bool written = argc == 2 ? listRanges(*path, sourceName, out, err)
                                   : writeRange(*path, sourceName, argv[2], argv[3], out, err);
    return written ? 0 : 1;
}

}  // namespace environment
