/*
 * Turns one table of seven records into two files: a worksheet laid out cell by cell, and a
 * network made and trained in memory. The network takes its records straight from the table and
 * not from the worksheet, so the two agree only because both call colourMixingRecords. The
 * worksheet is saved first, and a failure there returns before any training is done.
 */
#include "environment/sample/colour_sample.h"

#include "environment/network/making.h"
#include "environment/network/training.h"

#include <filesystem>

namespace environment {
namespace {

using testkit::labelCell;
using testkit::numberCell;
using testkit::SheetCell;

// The order is that of a record's outputs: kColours[n] heads column 3 + n. Violet is n = 3, so the
// blue and red record has its 1 in column 6.
const std::vector<std::string> kColours = {"Blue",  "Red",    "Yellow", "Violet",
                                           "Green", "Orange", "Brown"};
constexpr std::uint32_t kSampleSeed = 1989;
constexpr double kSampleTarget = 1.0;

void addRow(std::vector<SheetCell>& cells, std::uint16_t row, std::uint16_t column,
            const std::vector<std::string>& labels) {
    for (const std::string& label : labels) cells.push_back(labelCell(column++, row, label));
}

}  // namespace

const std::vector<std::vector<double>>& colourMixingRecords() {
    static const std::vector<std::vector<double>> kRecords = {
        {1, 0, 0, 1, 0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0},
        {0, 0, 1, 0, 0, 1, 0, 0, 0, 0}, {1, 1, 0, 0, 0, 0, 1, 0, 0, 0},
        {1, 0, 1, 0, 0, 0, 0, 1, 0, 0}, {0, 1, 1, 0, 0, 0, 0, 0, 1, 0},
        {1, 1, 1, 0, 0, 0, 0, 0, 0, 1},
    };
    return kRecords;
}

testkit::Bytes colourWorksheet() {
    std::vector<SheetCell> cells;
    cells.push_back(labelCell(0, 0, "Mixing primary colours: 1 = present"));
    cells.push_back(labelCell(0, 1, "TRAINDATA: the mixtures, then the colour each gives"));
    addRow(cells, 2, 0, {"Blue", "Red", "Yellow"});
    addRow(cells, 2, 3, kColours);
    const auto& records = colourMixingRecords();
    // Rows and columns count from 0 here, so the records fill rows 3 to 9 and columns 0 to 9. The
    // TRAINDATA corners below must cover just these cells.
    for (std::uint16_t r = 0; r < records.size(); ++r)
        for (std::uint16_t c = 0; c < records[r].size(); ++c)
            cells.push_back(numberCell(c, std::uint16_t(3 + r), records[r][c]));
    cells.push_back(
        labelCell(0, 11, "TESTDATA: mixtures to ask the network about; RESULTS: its answers"));
    addRow(cells, 12, 0, {"Blue", "Red", "Yellow"});
    // Column 3 stays empty between the inputs and the answers, so these headings start one column
    // further right than those above TRAINDATA.
    addRow(cells, 12, 4, kColours);
    for (std::uint16_t r = 0; r < records.size(); ++r)
        for (std::uint16_t c = 0; c < 3; ++c)
            cells.push_back(numberCell(c, std::uint16_t(13 + r), records[r][c]));
    // Corners are first column, first row, last column, last row: {4, 13, 10, 19} is E14:K20.
    return testkit::worksheetBytes(
        worksheet::WorksheetKind::Wks,
        {{"TRAINDATA", {0, 3, 9, 9}}, {"TESTDATA", {0, 13, 2, 19}}, {"RESULTS", {4, 13, 10, 19}}},
        cells);
}

NetworkFile colourNetwork() {
    MadeNetwork made =
        makeNetwork(colourMixingRecords(), 3, 5, 7, kSampleSeed, "COLOURS made from COLOURS.WKS");
    TrainingRun run = startTraining(made.network);
    run.network.extraReal[2] = static_cast<float>(kSampleTarget);
    // The training happens in the condition, hence the empty body. The bound is tested first, so
    // no cycle runs once extraLong has reached 100000, even if the error is still too high.
    while (run.network.extraLong < 100000 && trainCycle(run, 10.0).averageError >= kSampleTarget) {
    }
    return run.network;
}

std::string writeColourSample(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string worksheet = (std::filesystem::path(folder) / "COLOURS.WKS").string();
    if (!testkit::saveWorksheet(worksheet, colourWorksheet())) return "cannot write " + worksheet;
    return saveNetworkFile((std::filesystem::path(folder) / "COLOURS.NET").string(),
                           colourNetwork());
}

}  // namespace environment
