/*
 * Tests how small neural networks are made from records, read, saved and trained. Most tests start
 * at makeNetwork, which scales the records to whole numbers and gives back a network or a problem
 * text. startTraining puts that network into a run, trainCycle then changes run.network and
 * reports the errors, and measureNetwork works out the same errors again from the stored weights
 * alone. An empty text from makeNetwork, checkNetwork or saveNetworkFile means success. Fixed
 * seeds make the runs repeatable, which the tests with exact expected values depend on.
 */
#include "environment/network/making.h"
#include "environment/network/network_data.h"
#include "environment/network/stop_rule.h"
#include "environment/network/training.h"
#include "filelib/named_temporaries.h"
#include "testkit/files.h"
#include "testkit/scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using namespace environment;

// Each record holds its input fields first and its output fields last: here two inputs, then their
// exclusive or.
const std::vector<std::vector<double>> kExclusiveOr = {{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};

using testkit::fileText;

// Each field is scaled by its own minimum and maximum onto 0 to 10000. The second input runs from
// 10 to 20, so 15 is stored as (15 - 10) / (20 - 10) * 10000 = 5000. Inputs are stored record
// after record, so the first two entries belong to the first record.
TEST(MakeNetwork, ScalesTheRecordsIntoTheirFieldsRanges) {
    const MadeNetwork made = makeNetwork({{1, 10, -2}, {3, 20, 2}, {2, 15, 0}}, 2, 3, 1, 1, "T");
    ASSERT_EQ(made.problem, "");
    const NetworkFile& n = made.network;
    EXPECT_EQ(n.inputMinimum, (std::vector<float>{1, 10}));
    EXPECT_EQ(n.inputMaximum, (std::vector<float>{3, 20}));
    EXPECT_EQ(n.outputMinimum, std::vector<float>{-2});
    EXPECT_EQ(n.outputMaximum, std::vector<float>{2});
    EXPECT_EQ(n.patternCount, 3);
    EXPECT_EQ(n.storedPatternInput, (std::vector<std::int16_t>{0, 0, 10000, 10000, 5000, 5000}));
    EXPECT_EQ(n.storedPatternTarget, (std::vector<std::int16_t>{0, 10000, 5000}));
    EXPECT_EQ(checkNetwork(n), "");
}

// A refused call says why in the problem text. A field with one value throughout is refused
// because its range would be zero, leaving nothing to divide by when scaling.
TEST(MakeNetwork, RefusesInputThatMakesNoNetwork) {
    // The counts are chosen so that each case meets the intended check: 0 inputs go with 3
    // outputs, which still adds up to the 3 fields of a record. 1e300 is a valid double but lies
    // beyond the float in which the ranges are kept.
    const struct {
        std::vector<std::vector<double>> rows;
        int inputs, middle, outputs;
        const char* problem;
    } cases[] = {
        {kExclusiveOr, 2, 2, 2, "TRAINDATA has 3 fields, but 2 inputs and 2 outputs need 4."},
        {kExclusiveOr, 0, 2, 3, "The number of input fields must lie between 1 and 256."},
        {kExclusiveOr, 2, 0, 1, "The number of middle neurons must lie between 1 and 256."},
        {kExclusiveOr, 2, 257, 1, "The number of middle neurons must lie between 1 and 256."},
        {{}, 2, 2, 1, "TRAINDATA holds no records."},
        {{{1, 0, 0}, {1, 1, 1}},
         2,
         2,
         1,
         "Input field 1 has the same value in every TRAINDATA record."},
        {{{0, 0, 4}, {1, 1, 4}},
         2,
         2,
         1,
         "Output field 1 has the same value in every TRAINDATA record."},
        {{{0, 0, 1e300}, {1, 1, 4}}, 2, 2, 1, "A TRAINDATA value is too large for the network."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeNetwork(c.rows, c.inputs, c.middle, c.outputs, 1, "T").problem, c.problem);
}

// The header gives rows, then columns. The good text also covers CRLF line ends, a number without
// a leading zero, a plus sign, and D as an exponent letter, so 4d1 reads as 40. The Control-Z
// after the last row ends the data, and the junk behind it is ignored.
TEST(NumberTable, ReadsNumbersAndNamesTheCellThatIsNone) {
    const NumberTable good = readNumberTable("2,2\r\n1,-.5\r\n+3E2,4d1\r\n\x1a junk");
    ASSERT_EQ(good.problem, "");
    EXPECT_EQ(good.rows, (std::vector<std::vector<double>>{{1, -0.5}, {300, 40}}));
    // Rows and columns in the messages count from 1 and leave out the header line. The comma
    // inside the quoted "a,b" does not split the cell, so that row still has its 2 cells and fails
    // as a label.
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"", "The range data has no valid \"rows,columns\" header."},
        {"2;2\n", "The range data has no valid \"rows,columns\" header."},
        {"2,1\n5\n", "The range data ends before its row 2."},
        {"1,2\n5\n", "Row 1 of the range data has 1 cells instead of 2."},
        {"1,2\n5,\"a,b\"\n", "Label where a number belongs at row 1, column 2."},
        {"1,2\n,5\n", "Empty cell at row 1, column 1."},
        {"1,2\n5,NA\n", "No number (NA, ERR or unreadable) at row 1, column 2."},
        {"1,1\n1.2.3\n", "No number (NA, ERR or unreadable) at row 1, column 1."},
    };
    for (const auto& c : cases) EXPECT_EQ(readNumberTable(c.text).problem, c.problem) << c.text;
}

// Saves briefly trained networks of many shapes and reads them back, expecting equality without
// any tolerance. A range or weight that lost digits in the file would show here.
TEST(NetworkFileText, ReadsBackThroughUsesReader) {
    const testkit::ScratchFolder scratch("network-readback");
    const std::filesystem::path folder = scratch.path;
    // Inputs and outputs add up to 4 for each seed, matching the 4 fields of the records: seed 4
    // gives 1 + 1 = 2 inputs, 5 middle neurons and 3 - 1 = 2 outputs. Values such as -2e-7, 3e9
    // and 0.1f test how the ranges survive being written as text.
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        NetworkFile n =
            makeNetwork({{0, 1.5, -2e-7, 7}, {1, 2.5, 3e9, 8}, {0.1f, 2, 1, 9}}, 1 + seed % 3,
                        1 + seed % 9, 3 - seed % 3, seed, "seed " + std::to_string(seed))
                .network;
        TrainingRun run = startTraining(n);
        for (int cycle = 0; cycle < 5; ++cycle) trainCycle(run, 10.0);
        // The name is the same in each round, so from the second seed on the save replaces an
        // existing file.
        const auto path = folder / "SEED.NET";
        ASSERT_EQ(saveNetworkFile(path.string(), run.network), "");
        const std::optional<NetworkFile> back = use::readNetworkFile(path);
        // Must stop the test on failure, because the lines below dereference the optional.
        ASSERT_TRUE(back) << seed;
        EXPECT_EQ(checkNetwork(*back), "") << seed;
        EXPECT_TRUE(use::inputRangesUsable(*back));
        EXPECT_EQ(back->headerText, run.network.headerText);
        // extraLong carries the number of cycles trained, here the five run above.
        EXPECT_EQ(back->extraLong, 5);
        EXPECT_EQ(back->inputMinimum, run.network.inputMinimum);
        EXPECT_EQ(back->inputMaximum, run.network.inputMaximum);
        EXPECT_EQ(back->outputMinimum, run.network.outputMinimum);
        EXPECT_EQ(back->outputMaximum, run.network.outputMaximum);
        EXPECT_EQ(back->storedPatternInput, run.network.storedPatternInput);
        EXPECT_EQ(back->storedPatternTarget, run.network.storedPatternTarget);
        EXPECT_EQ(back->middleWeight, run.network.middleWeight);
        EXPECT_EQ(back->outputWeight, run.network.outputWeight);
        // The errors depend only on the stored patterns and weights, so equal contents must give
        // the very same double.
        EXPECT_EQ(measureNetwork(*back, 10.0).averageError,
                  measureNetwork(run.network, 10.0).averageError);
    }
}

// A save either replaces the file with the complete text or leaves what was there untouched, and
// it leaves no temporary file behind.
TEST(NetworkFileText, SavesWholeOrNotAtAll) {
    const testkit::ScratchFolder scratch("network-save");
    const std::filesystem::path folder = scratch.path;
    const auto path = folder / "XOR.NET";
    { std::ofstream(path) << "earlier"; }
    NetworkFile broken = makeNetwork(kExclusiveOr, 2, 3, 1, 5, "XOR").network;
    // Makes the range of the first input zero, which the save must refuse before it touches the
    // earlier file.
    broken.inputMaximum[0] = broken.inputMinimum[0];
    EXPECT_NE(saveNetworkFile(path.string(), broken), "");
    EXPECT_EQ(fileText(path), "earlier");

    const NetworkFile sound = makeNetwork(kExclusiveOr, 2, 3, 1, 5, "XOR").network;
    // A FIFO under the temporary name, as a dead process with this one's number could leave.
    const std::string temporary = filelib::temporaryNameFor(path.string());
    // Opening a FIFO for writing blocks until a reader comes, so a save that simply opened the
    // temporary name would hang here. The save has to get past this leftover and still succeed.
    ASSERT_EQ(::mkfifo(temporary.c_str(), 0600), 0);
    EXPECT_EQ(saveNetworkFile(path.string(), sound), "");
    EXPECT_EQ(fileText(path), use::networkFileText(sound));
    // Only the finished file may remain: neither the FIFO nor a new temporary is left over.
    EXPECT_EQ(testkit::filesIn(folder), std::vector<std::string>{"XOR.NET"});
    // A FIFO under the name would hold the writer for ever: it is refused, and stays.
    ASSERT_EQ(::mkfifo((folder / "FIFO.NET").c_str(), 0600), 0);
    EXPECT_NE(saveNetworkFile((folder / "FIFO.NET").string(), sound), "");
    EXPECT_EQ(testkit::filesIn(folder), (std::vector<std::string>{"FIFO.NET", "XOR.NET"}));
    // A folder that does not exist is reported as a problem through the returned text.
    EXPECT_NE(saveNetworkFile((folder / "no such folder" / "X.NET").string(), sound), "");
}

// Trains with the default method until the average error falls below 2 percent of the output
// range, giving up after 20000 cycles.
TEST(Training, LearnsExclusiveOrToATargetError) {
    TrainingRun run = startTraining(makeNetwork(kExclusiveOr, 2, 4, 1, 3, "XOR").network);
    TrainingProgress progress;
    while (run.network.extraLong < 20000) {
        progress = trainCycle(run, 10.0);
        if (progress.averageError < 2.0) break;
    }
    EXPECT_LT(progress.averageError, 2.0);
    // Follows from the stop above: four errors averaging below 2 percent add up to less than 8, so
    // no single one can reach the tolerance of 10.
    EXPECT_EQ(progress.withinTolerance, 4);
    const TrainingProgress measured = measureNetwork(run.network, 10.0);
    // Exact equality holds only if trainCycle reports the errors of the weights as stored at the
    // end of the cycle, not errors gathered while the weights were still changing.
    EXPECT_EQ(measured.averageError, progress.averageError);
    EXPECT_EQ(measured.cycle, run.network.extraLong);
}

TEST(Training, RpropLearnsExclusiveOrAndReportsTheWeightsItStored) {
    TrainingRun run =
        startTraining(makeNetwork(kExclusiveOr, 2, 4, 1, 3, "XOR").network, TrainingMethod::Rprop);
    TrainingProgress progress;
    // The cap is wider than the 500 cycles expected below, so slower learning fails on the cycle
    // count and not on the error.
    while (run.network.extraLong < 2000) {
        progress = trainCycle(run, 10.0);
        if (progress.meanSquaredError < 0.001) break;
    }
    EXPECT_LT(progress.meanSquaredError, 0.001);
    EXPECT_LT(run.network.extraLong, 500);  // the incremental rule takes thousands
    // A mean square below 0.001 over four answers keeps each square below 0.004, so each error is
    // below about 6.4 percent and within the tolerance of 10.
    EXPECT_EQ(progress.withinTolerance, 4);
    const TrainingProgress measured = measureNetwork(run.network, 10.0);
    EXPECT_EQ(measured.meanSquaredError, progress.meanSquaredError);
    EXPECT_EQ(measured.maximumError, progress.maximumError);
    EXPECT_EQ(measured.cycle, progress.cycle);
}

// Exclusive or on two middle neurons has local minima that RPROP alone stays stuck in from 8 of
// these 40 seeds; starting again from a stall, every seed gets to the default stop, and a run is
// the same every time from the same start.
TEST(Training, RpropStartsAgainFromAStallAndGetsThereFromEverySeed) {
    // Trains one seed up to the default stop or the cycle limit and returns the network either
    // way; the caller measures it to learn which it was. The loop body is empty because the
    // condition does the training, so at least one cycle runs.
    auto trainedToStop = [](std::uint32_t seed) {
        TrainingRun run = startTraining(makeNetwork(kExclusiveOr, 2, 2, 1, seed, "XOR").network,
                                        TrainingMethod::Rprop);
        while (!stopReached(trainCycle(run, kDefaultStopRule.tolerancePercent), kDefaultStopRule) &&
               run.network.extraLong < 10 * kRpropStallCycles) {
        }
        return run.network;
    };
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
        EXPECT_TRUE(
            stopReached(measureNetwork(trainedToStop(seed), kDefaultStopRule.tolerancePercent),
                        kDefaultStopRule))
            << seed;
    // A restart has to draw its new weights from the state of the run, not from a clock or a
    // shared generator, or two runs from one seed would differ.
    const NetworkFile trained = trainedToStop(2), again = trainedToStop(2);
    EXPECT_EQ(trained.extraLong, again.extraLong);
    EXPECT_EQ(trained.middleWeight, again.middleWeight);
    EXPECT_EQ(trained.outputWeight, again.outputWeight);
}

// With a constant answer of 0.8808, the two targets of 0 are missed by 0.8808 and the two targets
// of 1 by 0.1192. That gives a mean square of about 0.395, and an average error of 50 percent.
TEST(Training, MeasuresTheMeanSquaredErrorInFractionsOfTheRange) {
    NetworkFile n = makeNetwork(kExclusiveOr, 2, 2, 1, 9, "XOR").network;
    std::fill(n.middleWeight.begin(), n.middleWeight.end(), 0);
    std::fill(n.outputWeight.begin(), n.outputWeight.end(), 0);
    n.outputWeight.back() = 20000000;  // the bias alone: every answer 10000 / (1 + e^-2) = 8808
    const TrainingProgress progress = measureNetwork(n, 15.0);
    const double off = 0.8808, on = 1 - off;
    EXPECT_DOUBLE_EQ(progress.meanSquaredError, (2 * off * off + 2 * on * on) / 4);
    EXPECT_DOUBLE_EQ(progress.averageError, (2 * off + 2 * on) / 4 * 100);
    EXPECT_DOUBLE_EQ(progress.maximumError, 88.08);
    // The tolerance of 15 percent takes in the two errors of 11.92 and leaves out the two of
    // 88.08.
    EXPECT_EQ(progress.withinTolerance, 2);
}

// Whatever the shape, method or rate, a trained network must still pass checkNetwork, or it could
// not be saved.
TEST(Training, KeepsEveryNetworkWithinTheBoundsOverManySeeds) {
    for (const TrainingMethod method : {TrainingMethod::Incremental, TrainingMethod::Rprop})
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            // The remainders by 5, 7 and 3 repeat together only after 105 seeds, so the 60 seeds
            // give 60 different shapes.
            const int inputs = 1 + seed % 5, middle = 1 + seed % 7, outputs = 1 + seed % 3;
            std::vector<std::vector<double>> rows;
            for (int r = 0; r < 3 + int(seed % 4); ++r) {
                std::vector<double> row;
                // The remainder keeps these values between -50 and 50, so the closing record of
                // 99.5 lies above them all.
                for (int f = 0; f < inputs + outputs; ++f)
                    row.push_back(((r + 1) * (f + 3) * 7919 + seed) % 101 - 50.0);
                rows.push_back(row);
            }
            rows.push_back(std::vector<double>(inputs + outputs, 99.5));  // every field has a range
            MadeNetwork made = makeNetwork(rows, inputs, middle, outputs, seed, "seed");
            ASSERT_EQ(made.problem, "") << seed;
            // Checked before training as well, so that a failure after the cycles points at the
            // training.
            ASSERT_EQ(checkNetwork(made.network), "") << seed;
            TrainingRun run = startTraining(made.network, method);
            run.learningRate = 5.0 + seed;  // a reckless rate drives the weights to the bound
            // RPROP's steps grow to the largest: 50 on every weight
            for (int cycle = 0; cycle < 40; ++cycle) trainCycle(run, 10.0);
            EXPECT_EQ(checkNetwork(run.network), "") << seed;
        }
}

// FNV-1a over the stored weights and the reported errors: any change in the order or rounding of
// the training arithmetic shows as a different fingerprint.
std::uint64_t fingerprint(const TrainingRun& run, const TrainingProgress& progress) {
    std::uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const void* data, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k)
            hash = (hash ^ static_cast<const unsigned char*>(data)[k]) * 1099511628211ull;
    };
    mix(run.network.middleWeight.data(), run.network.middleWeight.size() * sizeof(std::int32_t));
    mix(run.network.outputWeight.data(), run.network.outputWeight.size() * sizeof(std::int32_t));
    for (double error : {progress.averageError, progress.maximumError}) mix(&error, sizeof error);
    mix(&progress.withinTolerance, sizeof progress.withinTolerance);
    return hash;
}

// Records of a fixed pattern for the fingerprints: every field takes many values.
std::vector<std::vector<double>> fingerprintRecords(int records, int width) {
    std::vector<std::vector<double>> rows;
    for (int r = 0; r < records; ++r) {
        std::vector<double> row;
        for (int f = 0; f < width; ++f)
            row.push_back(((r + 1) * (f + 3) * 7919 + r * r) % 101 - 50.0);
        rows.push_back(row);
    }
    return rows;
}

// The expected numbers pin the incremental training down to the last bit. Adding up a sum in
// another order, or fusing a multiplication with an addition, can be enough to change them even
// when the network learns as well as before.
TEST(Training, GivesTheSameWeightsAndErrorsAsEver) {
    const struct {
        int inputs, middle, outputs, records;
        double learningRate;
        int cycles;
        std::uint64_t fingerprint;
    } cases[] = {
        {2, 4, 1, 4, 0.5, 300, 6079782237923364909u},
        {3, 5, 7, 7, 0.5, 200, 12630614568816535993u},
        {20, 30, 5, 40, 0.5, 30, 2347373533537880047u},
        {4, 6, 2, 9, 60.0, 50,
         11157487661255899577u},  // reckless: weights scaled back at the bound
        // Layers either side of the widest whose loops have a fixed length.
        {7, 8, 9, 12, 0.5, 40, 4492581578616215905u},
        {8, 9, 8, 10, 0.5, 40, 14076626314216300904u},
        {7, 8, 8, 12, 60.0, 40, 3982489730753243123u},
        {2, 3, 1, 2, 0.5, 100, 6605141287258166071u},  // the fewest records a network takes
        // More records than the measuring feeds forward at once.
        {3, 4, 2, 900, 0.5, 5, 8899160364249071342u},
        // Wide layers, whose rows of weights are a whole number of blocks of 8 or have a tail.
        {5, 16, 16, 20, 0.5, 30, 2525468593574794703u},
        {9, 17, 12, 15, 0.5, 30, 5724087884066952274u},
        {6, 24, 9, 11, 60.0, 30, 111862271945311197u},
        {3, 9, 17, 700, 0.5, 3, 2441318289543486255u},
    };
    // The seed 7, the tolerance of 10 and the record pattern are part of each fingerprint:
    // changing one of them calls for new expected numbers.
    for (const auto& c : cases) {
        MadeNetwork made = makeNetwork(fingerprintRecords(c.records, c.inputs + c.outputs),
                                       c.inputs, c.middle, c.outputs, 7, "T");
        ASSERT_EQ(made.problem, "");
        TrainingRun run = startTraining(made.network);
        run.learningRate = c.learningRate;
        TrainingProgress progress;
        // Only the last cycle's errors enter the fingerprint, but the weights carry the effect of
        // all the cycles before it.
        for (int cycle = 0; cycle < c.cycles; ++cycle) progress = trainCycle(run, 10.0);
        EXPECT_EQ(fingerprint(run, progress), c.fingerprint)
            << c.inputs << "-" << c.middle << "-" << c.outputs;
    }
}

// The same check for RPROP, which has its own expected numbers because it changes the weights by
// another rule. The cases set no learning rate.
TEST(Training, RpropGivesTheSameWeightsAndErrorsAsEver) {
    const struct {
        int inputs, middle, outputs, records, cycles;
        std::uint64_t fingerprint;
    } cases[] = {
        {2, 4, 1, 4, 100, 16668742169454423483u},
        {3, 5, 7, 7, 100, 9589583093466948944u},
        {20, 30, 5, 40, 30, 3708070619768586507u},
        {7, 8, 9, 12, 40, 17744696903674067321u},  // either side of the widest fixed width
        {8, 9, 8, 10, 40, 12182922257454772489u},
        {3, 4, 2, 900, 5, 1263356806016411136u},    // more records than are fed forward at once
        {9, 17, 12, 15, 30, 4980193475519895039u},  // wide layers with a tail
        {4, 6, 2, 9, 400,
         2244121965821541715u},  // long enough for steps to grow and shrink many times
    };
    for (const auto& c : cases) {
        MadeNetwork made = makeNetwork(fingerprintRecords(c.records, c.inputs + c.outputs),
                                       c.inputs, c.middle, c.outputs, 7, "T");
        ASSERT_EQ(made.problem, "");
        TrainingRun run = startTraining(made.network, TrainingMethod::Rprop);
        TrainingProgress progress;
        for (int cycle = 0; cycle < c.cycles; ++cycle) progress = trainCycle(run, 10.0);
        EXPECT_EQ(fingerprint(run, progress), c.fingerprint)
            << c.inputs << "-" << c.middle << "-" << c.outputs;
    }
}

// Starts from weights far beyond the bound and expects a single cycle to bring them back within
// it.
TEST(Training, ScalesBackWeightsThatReachTheBound) {
    NetworkFile n = makeNetwork(kExclusiveOr, 2, 2, 1, 9, "XOR").network;
    for (std::int32_t& w : n.middleWeight) w = 700000000;  // 3 x 70 = 210 into each middle neuron
    TrainingRun run = startTraining(n);
    trainCycle(run, 10.0);
    EXPECT_EQ(checkNetwork(run.network), "");
    for (int h = 0; h < 2; ++h) {
        double sum = 0;
        // The weights lie source by source, with one entry per middle neuron: those into neuron 1
        // are at 1, 3 and 5. The bound applies to the sum of their absolute values, so weights of
        // opposite sign do not cancel out.
        for (int i = 0; i < 3; ++i)
            sum += std::abs(run.network.middleWeight[i * 2 + h]) / double(use::kStoredWeightScale);
        // The small allowance covers rounding in the division and the sum.
        EXPECT_LE(sum, kTrainingWeightSum + 1e-6);
    }
}

}  // namespace
