// Back-propagation on a network's stored records, through the very integer feed-forward USE
// runs, so that the errors seen while training are the errors USE will show: record by record
// (the incremental rule) or a cycle's gradient at once (RPROP).
#pragma once

#include "environment/network/network_data.h"

#include <cstdint>
#include <vector>

namespace environment {

struct TrainingProgress {
    std::int32_t cycle = 0;   // cycles run so far, earlier runs included
    double averageError = 0;  // mean |target - answer| over records and outputs, percent of range
    double maximumError = 0;  // largest |target - answer|, percent of range
    double meanSquaredError = 0;  // mean ((target - answer) / range)^2
    int withinTolerance = 0;      // records whose every answer lies within the tolerance
    int recordCount = 0;
};

enum class TrainingMethod {
    // After every record: step x delta + momentum x the last change.
    Incremental,
    // After every cycle, by the signs of the whole cycle's gradient (iRprop-): a weight's own step
    // grows while its slope keeps its sign and shrinks, with no move, when the sign turns. A run
    // whose average error has not fallen below its lowest for kRpropStallCycles cycles starts
    // again from new random weights.
    Rprop,
};

// RPROP's step sizes, in real weight units, and the factors a step grows and shrinks by.
inline constexpr double kRpropFirstStep = 0.1;
inline constexpr double kRpropLargestStep = 50.0;
inline constexpr double kRpropSmallestStep = 1e-6;
inline constexpr double kRpropGrowth = 1.2;
inline constexpr double kRpropShrink = 0.5;
// Measured on the data sets of classes: a run that gets to the default stop mostly does so within
// a few thousand cycles, one that does not stays stuck, its error wandering.
inline constexpr std::int32_t kRpropStallCycles = 1000;

// RPROP's state beside the masters, padded as they are: the slopes of this cycle's records (the
// direction that lowers the error), those the last move followed (0 after a turn), and every
// weight's step (in stored units).
struct RpropState {
    std::vector<double> middleSlope, outputSlope;
    std::vector<double> middleLastSlope, outputLastSlope;
    std::vector<double> middleStep, outputStep;
    double lowestError = 0;  // the lowest average error since the weights were drawn
    std::int32_t cyclesSinceLowest = 0;
};

// The run: the network, whose stored weights are the rounded master weights after every cycle;
// the master weights (in stored units) that the small steps accumulate in and their last changes;
// and the rounded masters divided by 10000 cut toward zero, the terms USE's feed-forward
// multiplies, kept up to date after every record. A layer wider than 8 neurons has its rows of
// masters, changes and terms (and its deltas) padded with zeros to a multiple of 8, which the
// network's stored weights leave out.
struct TrainingRun {
    NetworkFile network;
    TrainingMethod method = TrainingMethod::Incremental;
    double learningRate = 0.5;
    double momentum = 0.9;
    std::vector<double> middleMaster, outputMaster;
    std::vector<double> middleChange, outputChange;
    std::vector<std::int32_t> middleTerm, outputTerm;
    // The record presented next, fed forward: at the start of a cycle the first one.
    std::vector<std::int16_t> middleActivation, outputActivation;
    std::vector<double> middleDelta, outputDelta;
    std::vector<double> outputReal;          // the output masters in real units, for the deltas
    std::vector<double> middleFraction;      // the activations / 10000, the bias neuron's too
    std::vector<std::int16_t> scaledInputs;  // every record's inputs and the bias input, I + 1 each
    std::vector<double> inputFractions;      // the same / 10000
    std::vector<double> targetFractions;     // every record's targets / 10000, O each
    RpropState rprop;                        // empty for the incremental rule
};

// Largest sum of absolute real weights into one neuron that training allows (USE's limit is
// 214.748); a neuron that outgrows it has its incoming weights scaled back.
inline constexpr double kTrainingWeightSum = 200.0;

// Starts a run on a network that checkNetwork accepts and that holds at least one record.
TrainingRun startTraining(const NetworkFile& network,
                          TrainingMethod method = TrainingMethod::Incremental);

// One cycle of the run's method: the incremental rule presents every stored record once, in
// order, adjusting the weights after each; RPROP moves every weight once by the last cycle's
// gradient, after starting again from new weights if it has stalled. Then measures the network
// as it stands (RPROP finding the next gradient on the way).
// `tolerancePercent` decides which records count as answered.
TrainingProgress trainCycle(TrainingRun& run, double tolerancePercent);

// Measures a network that checkNetwork accepts on its stored records without changing it.
TrainingProgress measureNetwork(const NetworkFile& network, double tolerancePercent);

}  // namespace environment
