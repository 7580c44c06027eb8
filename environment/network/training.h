// Back-propagation on a network's stored records, through the very integer feed-forward USE
// runs, so that the errors seen while training are the errors USE will show.
#pragma once

#include "environment/network/network_data.h"

#include <cstdint>
#include <vector>

namespace environment {

struct TrainingProgress {
    std::int32_t cycle = 0;   // cycles run so far, earlier runs included
    double averageError = 0;  // mean |target - answer| over records and outputs, percent of range
    double maximumError = 0;  // largest |target - answer|, percent of range
    int withinTolerance = 0;  // records whose every answer lies within the tolerance
    int recordCount = 0;
};

// The run: the network, whose stored weights are the rounded master weights after every cycle;
// the master weights (in stored units) that the small steps accumulate in and their last changes;
// and the rounded masters divided by 10000 cut toward zero, the terms USE's feed-forward
// multiplies, kept up to date after every record. A layer wider than 8 neurons has its rows of
// masters, changes and terms (and its deltas) padded with zeros to a multiple of 8, which the
// network's stored weights leave out.
struct TrainingRun {
    NetworkFile network;
    double learningRate = 0.5;
    double momentum = 0.9;
    std::vector<double> middleMaster, outputMaster;
    std::vector<double> middleChange, outputChange;
    std::vector<std::int32_t> middleTerm, outputTerm;
    // The record presented next, fed forward: at the start of a cycle the first one.
    std::vector<std::int16_t> middleActivation, outputActivation;
    std::vector<double> middleDelta, outputDelta;
    std::vector<double> middleFraction;      // the activations / 10000, the bias neuron's too
    std::vector<std::int16_t> scaledInputs;  // every record's inputs and the bias input, I + 1 each
    std::vector<double> inputFractions;      // the same / 10000
    std::vector<double> targetFractions;     // every record's targets / 10000, O each
};

// Largest sum of absolute real weights into one neuron that training allows (USE's limit is
// 214.748); a neuron that outgrows it has its incoming weights scaled back.
inline constexpr double kTrainingWeightSum = 200.0;

// Starts a run on a network that checkNetwork accepts and that holds at least one record.
TrainingRun startTraining(const NetworkFile& network);

// Presents every stored record once, in order, adjusting the weights after each; then measures
// the network as it stands. `tolerancePercent` decides which records count as answered.
TrainingProgress trainCycle(TrainingRun& run, double tolerancePercent);

// Measures a network that checkNetwork accepts on its stored records without changing it.
TrainingProgress measureNetwork(const NetworkFile& network, double tolerancePercent);

}  // namespace environment
