/*
 * Turns command-line words into a saved network file in one pass. The words become a
 * CreateRequest, counts left out are filled in from the worksheet's named ranges, TRAINDATA
 * becomes a table of numbers, and the network made from that table is saved. The helpers hand back
 * a problem as text, empty when there is none, and runCreateCommand stops at the first one with a
 * message and status 1. Saving comes after the other checks, so an earlier failure leaves an
 * existing network file untouched.
 */
#include "environment/create/create_command.h"

#include "command_line/arguments.h"
#include "command_line/file_words.h"
#include "command_line/reader_message.h"
#include "environment/create/network_from_sheet.h"
#include "environment/network/making.h"
#include "worksheet/range_reading.h"

#include <strings.h>
#include <algorithm>
#include <optional>
#include <ostream>
#include <random>
#include <sstream>

namespace environment {
namespace {

constexpr const char* kUsage =
    "Usage: create NET --from WORKSHEET [--inputs N] [--outputs M] [--middle H] [--seed S]\n"
    "              [--overwrite]\n"
    "       create [--mono]   (the full-screen dialog)\n"
    "Makes the untrained network file NET (.NET added when it has no extension) from the\n"
    "TRAINDATA range of WORKSHEET (.WKS, .WK1, .WRK or .WR1; the extension may be left out):\n"
    "one record per row, the N input fields first, then the M output fields.\n"
    "\n"
    "  --from WORKSHEET  the worksheet with the TRAINDATA range\n"
    "  --inputs N        input fields, 1 to 256 (default: the columns of TESTDATA)\n"
    "  --outputs M       output fields, 1 to 256 (default: the columns of RESULTS)\n"
    "  --middle H        middle neurons, 1 to 256 (default: as many as inputs and outputs\n"
    "                    together, at least 4)\n"
    "  --seed S          draw the starting weights from S (0 to 4294967295): the same\n"
    "                    arguments and seed, the same file (default: from the clock)\n"
    "  --overwrite       replace NET when it exists\n"
    "  --help            show this help and exit\n"
    "  --version         show the name and version and exit\n";

// A count of 0 can stand for one left out because readRequest takes only numbers from 1 up;
// completeShape replaces the zeros before the shape is used.
struct CreateRequest {
    std::string networkName;
    std::string worksheet;  // as given
    NetworkShape shape;     // a count left out is 0
    std::optional<std::uint32_t> seed;
    bool overwrite = false;
};

// Middle neurons when --middle is left out.
int defaultMiddle(const NetworkShape& shape) {
    // 1 input and 1 output add up to 2, which is raised to 4; 10 and 3 give 13. A sum above
    // kMaxLayerSize is cut to it.
    return std::clamp(shape.inputs + shape.outputs, 4, kMaxLayerSize);
}

// The columns of the worksheet's range named name, or 0 when it has none.
int columnsOfRange(const std::vector<worksheet::RangeName>& names, const char* name) {
    // The first name that matches, in capitals or small letters, decides. Both corner columns
    // belong to the range, hence the + 1: columns 2 to 5 make 4.
    for (const worksheet::RangeName& range : names)
        if (::strcasecmp(range.name.c_str(), name) == 0)
            return range.corners.endColumn - range.corners.startColumn + 1;
    return 0;
}

// Fills in the input and output counts left out from TESTDATA's and RESULTS's columns, then the
// middle neurons; "" or the problem.
std::string completeShape(const std::string& worksheet, NetworkShape& shape) {
    // The range names are read only when a count is missing, so a worksheet without TESTDATA and
    // RESULTS will do when both counts are given.
    if (shape.inputs == 0 || shape.outputs == 0) {
        std::ostringstream said;
        const std::optional<std::vector<worksheet::RangeName>> names =
            worksheet::readRangeNames(worksheet, worksheet, said);
        if (!names) return command_line::readerMessage(worksheet, said.str());
        // The pointers lead into the caller's shape, so the loop fills in the counts themselves,
        // and comparing a pointer tells which option the message should name.
        const std::pair<int*, const char*> counts[] = {{&shape.inputs, "TESTDATA"},
                                                       {&shape.outputs, "RESULTS"}};
        for (const auto& [count, range] : counts) {
            if (*count != 0) continue;
            *count = columnsOfRange(*names, range);
            if (*count == 0)
                return worksheet + " has no " + range + " range to take --" +
                       (count == &shape.inputs ? "inputs" : "outputs") + " from; give it.";
        }
    }
    // Has to follow the loop above: the default is worked out from the input and output counts,
    // which may have been 0 until then.
    if (shape.middle == 0) shape.middle = defaultMiddle(shape);
    return "";
}

// Reads the request; "" or the problem.
std::string readRequest(const command_line::Arguments& read, CreateRequest& request) {
    if (!read.problem.empty()) return read.problem;
    if (read.words.size() != 1)
        return read.words.empty() ? "no network file named (try 'create --help')"
                                  : "one network file only, not '" + read.words[1] + "'";
    request.networkName = command_line::networkFileName(read.words[0]);
    request.overwrite = read.switches.count("--overwrite") != 0;
    const auto from = read.values.find("--from");
    if (from == read.values.end()) return "--from WORKSHEET is needed";
    request.worksheet = from->second;
    // An option that was not given leaves its count at 0 for completeShape to fill in.
    const std::pair<const char*, int*> counts[] = {{"--inputs", &request.shape.inputs},
                                                   {"--outputs", &request.shape.outputs},
                                                   {"--middle", &request.shape.middle}};
    for (const auto& [name, count] : counts) {
        const auto given = read.values.find(name);
        if (given == read.values.end()) continue;
        const std::optional<std::int64_t> value =
            command_line::wholeNumberIn(given->second, 1, kMaxLayerSize);
        if (!value)
            return std::string(name) + " needs a whole number from 1 to " +
                   std::to_string(kMaxLayerSize) + ", not '" + given->second + "'";
        *count = static_cast<int>(*value);
    }
    if (const auto seed = read.values.find("--seed"); seed != read.values.end()) {
        // The bound is the largest 32-bit unsigned number. The value is held in 64 bits until it
        // has been checked, so the cast below cannot change it.
        const std::optional<std::int64_t> value =
            command_line::wholeNumberIn(seed->second, 0, 4294967295);
        if (!value)
            return "--seed needs a whole number from 0 to 4294967295, not '" + seed->second + "'";
        request.seed = static_cast<std::uint32_t>(*value);
    }
    return "";
}

int fail(std::ostream& err, const std::string& message) {
    err << "create: " << message << "\n";
    return 1;
}

}  // namespace

int runCreateCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& err) {
    const command_line::Arguments read = command_line::readArguments(
        arguments, {"--from", "--inputs", "--outputs", "--middle", "--seed"}, {"--overwrite"});
    // Answered before readRequest, which would otherwise refuse a plain --help for naming no
    // network file.
    if (const std::optional<int> status =
            command_line::answerHelpOrVersion(read, kUsage, "create 1.0", out))
        return *status;
    CreateRequest request;
    if (const std::string problem = readRequest(read, request); !problem.empty())
        return fail(err, problem + ".");
    // The search ignores case, so an existing net.net also stops a request for NET.NET. It comes
    // before the worksheet is looked for or read.
    const std::optional<std::string> existing =
        worksheet::findFileIgnoringCase(request.networkName);
    if (existing && !request.overwrite)
        return fail(err, *existing + " exists; give --overwrite to replace it.");
    const std::optional<std::string> sheetPath = command_line::worksheetFor(request.worksheet);
    if (!sheetPath)
        return fail(err, request.worksheet + ": no such worksheet (.WKS, .WK1, .WRK or .WR1).");
    // Problems from completeShape are already finished sentences, so no full stop is added here as
    // it is for readRequest's.
    if (const std::string problem = completeShape(*sheetPath, request.shape); !problem.empty())
        return fail(err, problem);

    // The reader's messages are collected here and not sent to err, so that readerMessage can cut
    // them down to a single line.
    std::ostringstream said;
    const std::optional<std::string> text =
        worksheet::readRangeAsText(*sheetPath, *sheetPath, "TRAINDATA", said);
    if (!text) return fail(err, command_line::readerMessage(*sheetPath, said.str()));
    const NumberTable table = readNumberTable(*text);
    if (!table.problem.empty()) return fail(err, *sheetPath + ": TRAINDATA: " + table.problem);
    const MadeNetwork made = networkFromSheet(table.rows, request.shape, read.words[0], *sheetPath,
                                              request.seed.value_or(std::random_device{}()));
    if (!made.problem.empty()) return fail(err, *sheetPath + ": " + made.problem);
    // Replacing goes to the name as it is spelled on disk. Where case matters in file names,
    // writing NET.NET beside an existing net.net would leave two files that differ only in case.
    const std::string path = existing.value_or(request.networkName);
    if (const std::string problem = saveNetworkFile(path, made.network); !problem.empty())
        return fail(err, path + " not written: " + problem + ".");
    out << path << " created with " << made.network.patternCount << " records from " << *sheetPath
        << ". Train it next.\n";
    return command_line::statusAfterReport(out, err, "create", 0);
}

}  // namespace environment
