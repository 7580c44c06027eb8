/*
 * Runs the full-screen dialog that makes a network file, then hands over to center.
 * createNetworkFile asks for the names, has the getrange program write TRAINDATA to a file, reads
 * that file back as records, asks for the counts against the width of the first record, and saves
 * the network. An empty result from askShape means Esc, and one from extractTrainingRecords means
 * that its message has already been shown, so in both cases createNetworkFile just returns.
 */
#include "environment/create/create_run.h"

#include "command_line/file_words.h"
#include "command_line/reader_message.h"
#include "console/console.h"
#include "console/file_names.h"
#include "environment/create/network_from_sheet.h"
#include "environment/network/making.h"
#include "screenlib/boxes.h"
#include "screenlib/frame.h"
#include "screenlib/number_prompt.h"
#include "worksheet/range_reading.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>

namespace environment {
namespace {

// Has to match the file that getrange writes for the command in extractTrainingRecords. The name
// has no folder, so it is looked for in the current one.
constexpr const char* kRangeFile = "traindata.tva";
// A count typed at a prompt, asked again until it lies between low and high; nullopt on Esc.
std::optional<int> askCount(const std::string& prompt, std::string_view what, int low, int high) {
    // A single allowed value is shown alone, as "(2)" and not "(2 to 2)".
    const std::string shown =
        low == high ? std::to_string(low) : std::to_string(low) + " to " + std::to_string(high);
    const std::optional<double> answer =
        askNumberIn(prompt + " (" + shown + "): ", what, {double(low), double(high), false, {}});
    if (!answer) return std::nullopt;
    return static_cast<int>(*answer);
}

// The three counts, each checked as it is typed against the fields TRAINDATA has; nullopt on Esc.
std::optional<NetworkShape> askShape(int fields) {
    NetworkShape shape;
    // At least one field has to remain for the outputs, so 5 fields allow 1 to 4 inputs.
    const std::optional<int> inputs =
        askCount("Enter number of input fields", "The number of input fields", 1,
                 std::min(fields - 1, kMaxLayerSize));
    if (!inputs) return std::nullopt;
    shape.inputs = *inputs;
    // Low and high are the same here, because the fields that are not inputs must all be outputs:
    // 5 fields with 3 inputs accept only 2.
    const std::optional<int> outputs =
        askCount("Enter number of output fields", "The number of output fields",
                 fields - shape.inputs, fields - shape.inputs);
    if (!outputs) return std::nullopt;
    shape.outputs = *outputs;
    const std::optional<int> middle = askCount("Enter number of middle neurons",
                                               "The number of middle neurons", 1, kMaxLayerSize);
    if (!middle) return std::nullopt;
    shape.middle = *middle;
    return shape;
}

std::optional<std::string> readWholeFile(const std::string& name) {
    const int descriptor = console::openRegularFile(name, O_RDONLY);
    if (descriptor < 0) return std::nullopt;
    std::string text;
    char buffer[64 * 1024];
    ssize_t n;
    // A read interrupted by a signal is tried again; n is negative then, so nothing is appended.
    // The loop ends with n at 0 at the end of the file, or below 0 on a real error.
    while ((n = ::read(descriptor, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(descriptor);
    // Text read before an error is dropped, so that part of a range cannot pass for the whole.
    if (n < 0) return std::nullopt;
    return text;
}

// The records of TRAINDATA, or nullopt after a message: getrange's own when it left no range data
// (no such range, a damaged worksheet, a full disk).
std::optional<std::vector<std::vector<double>>> extractTrainingRecords(
    const std::string& worksheet) {
    if (console::findProgram("getrange").empty()) {
        showMessage("GETRANGE program not found.", EarlyKeys::Discarded);
        return std::nullopt;
    }
    // A file left by an earlier run must not pass for this worksheet's range.
    std::error_code ignored;
    // With an error_code, a removal that fails does not throw and end the dialog.
    std::filesystem::remove(kRangeFile, ignored);
    clearWorkspace();
    std::string printed;
    try {
        printed = console::runCommand("getrange " + worksheet + " traindata traindata");
    } catch (const console::Failure&) {
        showMessage("GETRANGE could not be started.", EarlyKeys::Discarded);
        return std::nullopt;
    }
    clearWorkspace();
    // Whether getrange succeeded is judged by the file it leaves. What it printed is used only to
    // explain a file that is absent or cannot be read.
    const std::optional<std::string> text = readWholeFile(kRangeFile);
    if (!text) {
        const std::string said = command_line::asOneLine(printed);
        showMessage(said.empty() ? worksheet + " file has no TRAINDATA range." : said,
                    EarlyKeys::Discarded);
        return std::nullopt;
    }
    NumberTable table = readNumberTable(*text);
    if (!table.problem.empty()) {
        showMessage("TRAINDATA: " + table.problem, EarlyKeys::Discarded);
        return std::nullopt;
    }
    // The counts are asked against the fields of the first record: it needs an input and an
    // output.
    if (table.rows.empty() || table.rows[0].size() < 2) {
        showMessage(table.rows.empty() ? "TRAINDATA holds no records."
                                       : "TRAINDATA needs a column of inputs and one of outputs.",
                    EarlyKeys::Discarded);
        return std::nullopt;
    }
    // table.rows is a member, not a whole local variable, so without the move the records would be
    // copied into the result.
    return std::move(table.rows);
}

std::uint32_t seedFromClock() {
    // The timer's reading in thousandths: 12.345 gives 12345. Two runs with the same reading draw
    // from the same seed.
    return static_cast<std::uint32_t>(std::lround(console::timer() * 1000.0));
}

}  // namespace

void createNetworkFile() {
    if (!menuFrameIsDrawn()) drawMenuFrame();
    showStatus("<< CREATE A NETWORK FILE FROM A WORKSHEET'S 'TRAINDATA' RANGE >>");
    clearWorkspace();

    const std::optional<std::string> name =
        askFileName("Enter name of the new network file (no extension): ");
    if (!name) return;
    // Enter on an empty prompt gives an empty name, while Esc gives nullopt; only the empty name
    // gets a message.
    if (name->empty()) {
        showMessage("A network file needs a name.", EarlyKeys::Discarded);
        return;
    }
    const std::string networkName = *name + ".NET";
    if (worksheet::findFileIgnoringCase(networkName)) {
        const std::optional<std::string> answer =
            askFileName(networkName + " exists. Type Y to replace it: ");
        // Esc, or an answer other than exactly "Y", ends the dialog without a message and keeps
        // the existing file.
        if (!answer || *answer != "Y") return;
    }
    const std::optional<std::string> sheet =
        askFileName("Enter name of TRAINDATA worksheet (no extension): ");
    if (!sheet) return;
    const std::optional<std::string> sheetPath = command_line::worksheetFor(*sheet);
    if (!sheetPath) {
        showMessage("No worksheet " + *sheet + ".WKS, .WK1, .WRK or .WR1 found.",
                    EarlyKeys::Discarded);
        return;
    }
    // The worksheet and its range are read before the counts are asked.
    const std::optional<std::vector<std::vector<double>>> records =
        extractTrainingRecords(*sheetPath);
    if (!records) return;
    // The first record exists and has at least two fields, as extractTrainingRecords has checked,
    // so askShape has at least one possible number of inputs to offer.
    const std::optional<NetworkShape> shape = askShape(static_cast<int>((*records)[0].size()));
    if (!shape) return;

    const MadeNetwork made = networkFromSheet(*records, *shape, *name, *sheetPath, seedFromClock());
    if (!made.problem.empty()) {
        showMessage(made.problem, EarlyKeys::Discarded);
        return;
    }
    const std::string problem = saveNetworkFile(
        worksheet::findFileIgnoringCase(networkName).value_or(networkName), made.network);
    if (!problem.empty()) {
        showMessage(networkName + " not written: " + problem + ".", EarlyKeys::Discarded);
        return;
    }
    showMessage(networkName + " created with " + std::to_string(made.network.patternCount) +
                    " records. Train it next.",
                EarlyKeys::Discarded);
}

// The dialog reports its own failures on the screen, so center follows whether or not a file was
// made. The status returned matters only when center could not be started.
int runCreate() {
    createNetworkFile();
    return handOverToCenter();
}

}  // namespace environment
