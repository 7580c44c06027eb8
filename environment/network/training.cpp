#include "environment/network/training.h"

#include "environment/network/making.h"
#include "environment/network/shape_steps.h"
#include "use/feed_forward.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <span>

namespace environment {
namespace {

using namespace training_steps;

// A layer's values laid out as the steps take them: each row of `neurons` padded with zeros to
// rowLength(neurons).
template <typename T, typename Value>
std::vector<T> paddedRows(const std::vector<Value>& values, std::size_t neurons) {
    const std::size_t row = rowLength(neurons);
    // The quotient is the number of rows: 30 values into 10 neurons are 3 rows, which become 3 x
    // 16 = 48 values, each row ending in 6 zeros.
    std::vector<T> padded(values.size() / neurons * row, T(0));
    for (std::size_t k = 0; k < values.size() / neurons; ++k)
        std::copy_n(values.begin() + std::ptrdiff_t(k * neurons), neurons,
                    padded.begin() + std::ptrdiff_t(k * row));
    return padded;
}

std::vector<std::int32_t> termsOf(const std::vector<std::int32_t>& stored, std::size_t neurons) {
    std::vector<std::int32_t> terms = paddedRows<std::int32_t>(stored, neurons);
    // Cuts toward zero, so 19,999 gives 1 and -19,999 gives -1, as termOf does for the masters
    // later.
    for (std::int32_t& w : terms) w /= use::kWeightDivisor;
    return terms;
}

std::vector<std::int16_t> inputsWithBias(const NetworkFile& n) {
    std::vector<std::int16_t> inputs;
    for (int p = 0; p < n.patternCount; ++p) {
        const std::span<const std::int16_t> record = recordInputs(n, p);
        inputs.insert(inputs.end(), record.begin(), record.end());
        // The bias comes last in each record, giving the stride of inputCount + 1 that the steps
        // index by.
        inputs.push_back(static_cast<std::int16_t>(use::kFullActivation));
    }
    return inputs;
}

std::vector<double> fractionsOf(std::span<const std::int16_t> activations) {
    std::vector<double> fractions(activations.size());
    std::transform(activations.begin(), activations.end(), fractions.begin(),
                   [](std::int16_t a) { return a / 10000.0; });
    return fractions;
}

// The steps for the network's shape: both widths compile-time constants for a layer of up to 8.
ShapeSteps stepsFor(const NetworkFile& n) {
    const std::size_t H = std::size_t(n.middleCount), O = std::size_t(n.outputCount);
    // Wider layers must leave here, because withFixedWidth takes whatever is not 1 to 7 as 8.
    if (H > kLargestFixedWidth) return stepsWithMiddle<std::size_t>(O);
    return withFixedWidth(H, [O](auto middle) { return stepsWithMiddle<decltype(middle)>(O); });
}

// The run's terms and activations for measuring alone.
TrainingRun measuringRun(const NetworkFile& network) {
    const std::size_t H = std::size_t(network.middleCount), O = std::size_t(network.outputCount);
    TrainingRun run;
    run.network = network;
    run.middleTerm = termsOf(network.middleWeight, H);
    run.outputTerm = termsOf(network.outputWeight, O);
    run.scaledInputs = inputsWithBias(network);
    run.middleActivation.assign(H + 1, 0);
    // Set once: the steps write only the first H activations.
    run.middleActivation.back() = use::kFullActivation;
    run.outputActivation.assign(O, 0);
    return run;
}

// An RPROP run started again from weights drawn from a seed that the cycle and the weights it
// stalled at decide, so that the run stays the same from the same start; the cycles go on.
void restartFromStall(TrainingRun& run) {
    NetworkFile network = run.network;
    const auto seed = std::uint32_t(network.extraLong) * 2654435761U ^
                      std::uint32_t(network.middleWeight.front());
    randomizeWeights(network, seed);
    run = startTraining(network, TrainingMethod::Rprop);
}

// Counts the cycles since the run's lowest average error.
void noteError(RpropState& state, const TrainingProgress& progress) {
    if (progress.averageError < state.lowestError) {
        state.lowestError = progress.averageError;
        state.cyclesSinceLowest = 0;
    } else {
        ++state.cyclesSinceLowest;
    }
}

}  // namespace

TrainingRun startTraining(const NetworkFile& network, TrainingMethod method) {
    assert(checkNetwork(network).empty() && network.patternCount > 0);
    const std::size_t H = std::size_t(network.middleCount), O = std::size_t(network.outputCount);
    TrainingRun run = measuringRun(network);
    run.middleMaster = paddedRows<double>(network.middleWeight, H);
    run.outputMaster = paddedRows<double>(network.outputWeight, O);
    run.middleChange.assign(run.middleMaster.size(), 0.0);
    run.outputChange.assign(run.outputMaster.size(), 0.0);
    run.outputReal.assign(run.outputMaster.size(), 0.0);
    run.middleDelta.assign(rowLength(H), 0.0);
    run.outputDelta.assign(rowLength(O), 0.0);
    run.middleFraction.assign(H + 1, 1.0);
    run.inputFractions = fractionsOf(run.scaledInputs);
    run.targetFractions = fractionsOf(network.storedPatternTarget);
    run.method = method;
    if (method == TrainingMethod::Rprop) {
        RpropState& state = run.rprop;
        for (auto* slopes : {&state.middleSlope, &state.middleLastSlope})
            slopes->assign(run.middleMaster.size(), 0.0);
        for (auto* slopes : {&state.outputSlope, &state.outputLastSlope})
            slopes->assign(run.outputMaster.size(), 0.0);
        state.middleStep.assign(run.middleMaster.size(), kRpropFirstStep * kScale);
        state.outputStep.assign(run.outputMaster.size(), kRpropFirstStep * kScale);
        // The slopes the first cycle moves by.
        state.lowestError = stepsFor(network).slopesAndErrors(run, 0.0).averageError;
    } else {
        // The first record's activations, as the measuring at the end of every cycle leaves them.
        stepsFor(network).measure(run, 0.0);
    }
    return run;
}

TrainingProgress trainCycle(TrainingRun& run, double tolerancePercent) {
    const ShapeSteps steps = stepsFor(run.network);
    const bool rprop = run.method == TrainingMethod::Rprop;
    // Here rather than after the last cycle, whose network the caller may keep.
    if (rprop && run.rprop.cyclesSinceLowest >= kRpropStallCycles) restartFromStall(run);
    (rprop ? steps.moveBySlopes : steps.adjustForEveryRecord)(run);
    if (run.network.extraLong < std::numeric_limits<std::int32_t>::max()) ++run.network.extraLong;
    const TrainingProgress progress =
        (rprop ? steps.slopesAndErrors : steps.measure)(run, tolerancePercent);
    if (rprop) noteError(run.rprop, progress);
    run.network.extraReal[0] = static_cast<float>(progress.averageError);
    run.network.extraReal[1] = static_cast<float>(progress.maximumError);
    return progress;
}

TrainingProgress measureNetwork(const NetworkFile& network, double tolerancePercent) {
    assert(checkNetwork(network).empty());
    // Measuring writes activations, so it works on a copy. Without records its loop never runs and
    // both errors come out 0.
    TrainingRun run = measuringRun(network);
    return stepsFor(network).measure(run, tolerancePercent);
}

}  // namespace environment
