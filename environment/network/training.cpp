#include "environment/network/training.h"

#include "use/feed_forward.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace environment {
namespace {

// Keeps the derivative of a saturated neuron from vanishing, so a neuron stuck at the wrong end
// can still learn.
constexpr double kSlopeFloor = 0.01;
constexpr double kScale = use::kStoredWeightScale;

std::int32_t storedWeight(double master) { return static_cast<std::int32_t>(std::llround(master)); }

// Scales back the weights into each neuron whose absolute sum passed the training limit.
void keepWithinBounds(std::vector<double>& master, int fanIn, int neurons) {
    const double limit = kTrainingWeightSum * kScale;
    for (int n = 0; n < neurons; ++n) {
        double sum = 0;
        for (int k = 0; k < fanIn; ++k) sum += std::fabs(master[std::size_t(k) * neurons + n]);
        if (sum <= limit) continue;
        const double factor = limit / sum;
        for (int k = 0; k < fanIn; ++k) master[std::size_t(k) * neurons + n] *= factor;
    }
}

std::vector<std::int16_t> inputsWithBias(const NetworkFile& n) {
    std::vector<std::int16_t> inputs;
    for (int p = 0; p < n.patternCount; ++p) {
        const std::span<const std::int16_t> record = recordInputs(n, p);
        inputs.insert(inputs.end(), record.begin(), record.end());
        inputs.push_back(static_cast<std::int16_t>(use::kFullActivation));
    }
    return inputs;
}

void storeWeights(TrainingRun& run) {
    std::transform(run.middleMaster.begin(), run.middleMaster.end(), run.network.middleWeight.begin(), storedWeight);
    std::transform(run.outputMaster.begin(), run.outputMaster.end(), run.network.outputWeight.begin(), storedWeight);
}

void adjustForRecord(TrainingRun& run, int p) {
    const NetworkFile& n = run.network;
    const int I = n.inputCount, H = n.middleCount, O = n.outputCount;
    const std::span<const std::int16_t> inputs{run.scaledInputs.data() + std::size_t(p) * (I + 1), std::size_t(I) + 1};
    const std::span<const std::int16_t> targets = recordTargets(n, p);
    // The bound kept below holds every sum in range, so the feed-forward cannot fail here.
    use::feedForward(n, inputs, run.middleActivation, run.outputActivation);

    run.outputDelta.resize(O);
    run.middleDelta.resize(H);
    for (int j = 0; j < O; ++j) {
        const double answer = run.outputActivation[j] / 10000.0;
        run.outputDelta[j] = (targets[j] / 10000.0 - answer) * (answer * (1 - answer) + kSlopeFloor);
    }
    for (int h = 0; h < H; ++h) {
        double back = 0;
        for (int j = 0; j < O; ++j) back += run.outputDelta[j] * (run.outputMaster[std::size_t(h) * O + j] / kScale);
        const double a = run.middleActivation[h] / 10000.0;
        run.middleDelta[h] = back * (a * (1 - a) + kSlopeFloor);
    }
    for (int h = 0; h <= H; ++h) {
        const double step = run.learningRate * (run.middleActivation[h] / 10000.0) * kScale;
        for (int j = 0; j < O; ++j) {
            const std::size_t k = std::size_t(h) * O + j;
            run.outputChange[k] = step * run.outputDelta[j] + run.momentum * run.outputChange[k];
            run.outputMaster[k] += run.outputChange[k];
        }
    }
    for (int i = 0; i <= I; ++i) {
        const double step = run.learningRate * (inputs[i] / 10000.0) * kScale;
        for (int h = 0; h < H; ++h) {
            const std::size_t k = std::size_t(i) * H + h;
            run.middleChange[k] = step * run.middleDelta[h] + run.momentum * run.middleChange[k];
            run.middleMaster[k] += run.middleChange[k];
        }
    }
    keepWithinBounds(run.outputMaster, H + 1, O);
    keepWithinBounds(run.middleMaster, I + 1, H);
    storeWeights(run);
}

}  // namespace

TrainingRun startTraining(const NetworkFile& network) {
    assert(checkNetwork(network).empty() && network.patternCount > 0);
    TrainingRun run;
    run.network = network;
    run.middleMaster.assign(network.middleWeight.begin(), network.middleWeight.end());
    run.outputMaster.assign(network.outputWeight.begin(), network.outputWeight.end());
    run.middleChange.assign(run.middleMaster.size(), 0.0);
    run.outputChange.assign(run.outputMaster.size(), 0.0);
    run.middleActivation.assign(std::size_t(network.middleCount) + 1, 0);
    run.outputActivation.assign(std::size_t(network.outputCount), 0);
    run.scaledInputs = inputsWithBias(network);
    return run;
}

TrainingProgress trainCycle(TrainingRun& run, double tolerancePercent) {
    for (int p = 0; p < run.network.patternCount; ++p) adjustForRecord(run, p);
    if (run.network.extraLong < std::numeric_limits<std::int32_t>::max()) ++run.network.extraLong;
    const TrainingProgress progress = measureNetwork(run.network, tolerancePercent);
    run.network.extraReal[0] = static_cast<float>(progress.averageError);
    run.network.extraReal[1] = static_cast<float>(progress.maximumError);
    return progress;
}

TrainingProgress measureNetwork(const NetworkFile& n, double tolerancePercent) {
    TrainingProgress progress;
    progress.cycle = n.extraLong;
    progress.recordCount = n.patternCount;
    std::vector<std::int16_t> middle(std::size_t(n.middleCount) + 1), outputs(std::size_t(n.outputCount));
    const std::vector<std::int16_t> inputs = inputsWithBias(n);
    const double tolerance = tolerancePercent * 100.0;  // in activation units
    double total = 0;
    for (int p = 0; p < n.patternCount; ++p) {
        use::feedForward(n, {inputs.data() + std::size_t(p) * (n.inputCount + 1), std::size_t(n.inputCount) + 1}, middle,
                         outputs);
        const std::span<const std::int16_t> targets = recordTargets(n, p);
        bool within = true;
        for (int j = 0; j < n.outputCount; ++j) {
            const double error = std::abs(targets[j] - outputs[j]);
            total += error;
            progress.maximumError = std::max(progress.maximumError, error / 100.0);
            within = within && error <= tolerance;
        }
        if (within) ++progress.withinTolerance;
    }
    const double answers = double(n.patternCount) * n.outputCount;
    progress.averageError = answers > 0 ? total / answers / 100.0 : 0;
    return progress;
}

}  // namespace environment
