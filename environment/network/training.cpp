#include "environment/network/training.h"

#include "environment/network/scaled_network.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace environment {
namespace {

// Keeps the derivative of a saturated neuron from vanishing, so a neuron stuck at the wrong end
// can still learn.
constexpr double kSlopeFloor = 0.01;

std::int32_t storedWeight(double master) { return static_cast<std::int32_t>(std::llround(master)); }

// Scales back the weights into each neuron whose absolute sum passed the training limit.
void keepWithinBounds(std::vector<double>& master, int fanIn, int neurons) {
    const double limit = kTrainingWeightSum * kWeightScale;
    for (int n = 0; n < neurons; ++n) {
        double sum = 0;
        for (int k = 0; k < fanIn; ++k) sum += std::fabs(master[std::size_t(k) * neurons + n]);
        if (sum <= limit) continue;
        const double factor = limit / sum;
        for (int k = 0; k < fanIn; ++k) master[std::size_t(k) * neurons + n] *= factor;
    }
}

void storeWeights(TrainingRun& run) {
    std::transform(run.middleMaster.begin(), run.middleMaster.end(), run.network.middleWeight.begin(), storedWeight);
    std::transform(run.outputMaster.begin(), run.outputMaster.end(), run.network.outputWeight.begin(), storedWeight);
}

void adjustForRecord(TrainingRun& run, const std::int16_t* record) {
    NetworkData& n = run.network;
    const int I = n.inputCount, H = n.middleCount, O = n.outputCount;
    feedForward(n, {record, std::size_t(I)}, run.middleActivation, run.outputActivation);

    std::vector<double> outputDelta(O), middleDelta(H);
    for (int j = 0; j < O; ++j) {
        const double answer = run.outputActivation[j] / 10000.0;
        const double target = record[I + j] / 10000.0;
        outputDelta[j] = (target - answer) * (answer * (1 - answer) + kSlopeFloor);
    }
    for (int h = 0; h < H; ++h) {
        double back = 0;
        for (int j = 0; j < O; ++j) back += outputDelta[j] * (run.outputMaster[std::size_t(h) * O + j] / kWeightScale);
        const double a = run.middleActivation[h] / 10000.0;
        middleDelta[h] = back * (a * (1 - a) + kSlopeFloor);
    }
    for (int h = 0; h <= H; ++h) {
        const double a = run.middleActivation[h] / 10000.0;
        for (int j = 0; j < O; ++j) {
            const std::size_t k = std::size_t(h) * O + j;
            run.outputChange[k] = run.learningRate * outputDelta[j] * a * kWeightScale + run.momentum * run.outputChange[k];
            run.outputMaster[k] += run.outputChange[k];
        }
    }
    for (int i = 0; i <= I; ++i) {
        const double x = (i < I ? record[i] : kFullActivation) / 10000.0;
        for (int h = 0; h < H; ++h) {
            const std::size_t k = std::size_t(i) * H + h;
            run.middleChange[k] = run.learningRate * middleDelta[h] * x * kWeightScale + run.momentum * run.middleChange[k];
            run.middleMaster[k] += run.middleChange[k];
        }
    }
    keepWithinBounds(run.outputMaster, H + 1, O);
    keepWithinBounds(run.middleMaster, I + 1, H);
    storeWeights(run);
}

}  // namespace

TrainingRun startTraining(const NetworkData& network) {
    assert(checkNetwork(network).empty() && network.recordCount() > 0);
    TrainingRun run;
    run.network = network;
    run.middleMaster.assign(network.middleWeight.begin(), network.middleWeight.end());
    run.outputMaster.assign(network.outputWeight.begin(), network.outputWeight.end());
    run.middleChange.assign(run.middleMaster.size(), 0.0);
    run.outputChange.assign(run.outputMaster.size(), 0.0);
    run.middleActivation.assign(std::size_t(network.middleCount) + 1, 0);
    run.outputActivation.assign(std::size_t(network.outputCount), 0);
    return run;
}

TrainingProgress trainCycle(TrainingRun& run, double tolerancePercent) {
    const NetworkData& n = run.network;
    for (int p = 0; p < n.recordCount(); ++p) adjustForRecord(run, &n.records[std::size_t(p) * n.recordWidth()]);
    if (run.network.cyclesTrained < std::numeric_limits<std::int32_t>::max()) ++run.network.cyclesTrained;
    TrainingProgress progress = measureNetwork(run.network, tolerancePercent);
    run.network.lastAverageError = static_cast<float>(progress.averageError);
    run.network.lastMaximumError = static_cast<float>(progress.maximumError);
    return progress;
}

TrainingProgress measureNetwork(const NetworkData& n, double tolerancePercent) {
    TrainingProgress progress;
    progress.cycle = n.cyclesTrained;
    progress.recordCount = n.recordCount();
    std::vector<std::int16_t> middle(std::size_t(n.middleCount) + 1), outputs(std::size_t(n.outputCount));
    const double tolerance = tolerancePercent * 100.0;  // in activation units
    double total = 0;
    for (int p = 0; p < n.recordCount(); ++p) {
        const std::int16_t* record = &n.records[std::size_t(p) * n.recordWidth()];
        feedForward(n, {record, std::size_t(n.inputCount)}, middle, outputs);
        bool within = true;
        for (int j = 0; j < n.outputCount; ++j) {
            const double error = std::abs(record[n.inputCount + j] - outputs[j]);
            total += error;
            progress.maximumError = std::max(progress.maximumError, error / 100.0);
            within = within && error <= tolerance;
        }
        if (within) ++progress.withinTolerance;
    }
    const double answers = double(n.recordCount()) * n.outputCount;
    progress.averageError = answers > 0 ? total / answers / 100.0 : 0;
    return progress;
}

}  // namespace environment
