// When training stops, and the records the end of a run names as not learned.
#include "environment/network/stop_rule.h"
#include "environment/network/making.h"
#include "environment/network/training.h"

#include <gtest/gtest.h>

namespace {

using namespace environment;

TEST(StopRule, BothTheAverageAndEveryRecordMustBeWithinTheirLimits) {
    const struct {
        double average;
        int within;
        bool reached;
    } cases[] = {
        {0.99, 4, true},  {1.00, 4, true},  // at the target is reached
        {1.01, 4, false},                   // every record within, the average not yet
        {0.50, 3, false},  // the average reached, a record outside: the fault users saw
        {0.00, 0, false},
    };
    for (const auto& c : cases) {
        TrainingProgress progress;
        progress.averageError = c.average;
        progress.withinTolerance = c.within;
        progress.recordCount = 4;
        EXPECT_EQ(stopReached(progress, {1.0, 10.0}), c.reached) << c.average << " " << c.within;
    }
}

TEST(StopRule, TheStoredTargetIsTheDefaultWhenTheFileHasOne) {
    NetworkFile network;
    EXPECT_EQ(storedTarget(network), 1.0);
    network.extraReal[2] = 0.25f;
    EXPECT_EQ(storedTarget(network), 0.25);
}

// Record p answers 0 whatever its inputs (every weight 0 gives 0.5 before the bias; a large
// negative output bias pushes it to 0); its targets say which records are off.
NetworkFile answeringZero(const std::vector<double>& targets, int firstRow) {
    std::vector<std::vector<double>> rows;
    for (std::size_t p = 0; p < targets.size(); ++p) rows.push_back({double(p), targets[p]});
    NetworkFile network = makeNetwork(rows, 1, 1, 1, 1, "ZERO").network;
    network.middleWeight.assign(network.middleWeight.size(), 0);
    network.outputWeight.assign(network.outputWeight.size(), 0);
    network.outputWeight.back() = -150'000'000;  // the bias neuron: e^-15 of the range
    network.extraInt[0] = static_cast<std::int16_t>(firstRow);
    return network;
}

TEST(StopRule, TheRecordsOutsideTheToleranceAreNamedByTheirWorksheetRows) {
    // Targets 0 and 1 alternate: the records answered 0 where 1 was wanted are the odd ones.
    const std::vector<double> targets = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    const struct {
        int firstRow;
        const char* text;
    } cases[] = {
        {5, "Not within: worksheet rows 6, 8, 10, 12, 14 and 3 more."},
        {0, "Not within: records 2, 4, 6, 8, 10 and 3 more."},  // a file that does not say
    };
    for (const auto& c : cases) {
        const NetworkFile network = answeringZero(targets, c.firstRow);
        const TrainingProgress progress = measureNetwork(network, 10.0);
        EXPECT_EQ(progress.withinTolerance, 8);
        EXPECT_EQ(withinText(progress, 10.0), "8 of 16 records within 10.00 %.");
        EXPECT_EQ(outsideText(network, progress, 10.0), c.text);
        // The list agrees with the count training measures.
        EXPECT_EQ(recordsOutsideTolerance(network, 10.0, 100).size(), 8u);
    }
    const NetworkFile allZero = answeringZero({0, 0, 0, 1}, 2);
    EXPECT_EQ(outsideText(allZero, measureNetwork(allZero, 10.0), 10.0),
              "Not within: worksheet rows 5.");
    EXPECT_EQ(outsideText(allZero, measureNetwork(allZero, 100.0), 100.0), "");
}

TEST(StopRule, TheReasonSaysWhyTheRunEnded) {
    const StopRule rule{0.5, 5};
    EXPECT_EQ(stopReasonText(StopReason::Reached, rule),
              "Target reached: average error at most 0.50 %, every record within 5.00 %.");
    EXPECT_EQ(stopReasonText(StopReason::StoppedByUser, rule),
              "Stopped before the target was reached.");
    EXPECT_EQ(stopReasonText(StopReason::CycleLimit, rule),
              "Stopped at the limit of cycles before the target.");
}

}  // namespace
