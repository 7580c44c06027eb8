#include "environment/network/training.h"

#include "environment/network/activation.h"
#include "environment/network/avx2_clone.h"
#include "use/feed_forward.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <limits>
#include <span>
#include <type_traits>

namespace environment {
namespace {

// Keeps the derivative of a saturated neuron from vanishing, so a neuron stuck at the wrong end
// can still learn.
constexpr double kSlopeFloor = 0.01;
constexpr double kScale = use::kStoredWeightScale;

// One value per neuron of a layer, or per neuron and the bias neuron.
template <typename T>
using LayerValues = std::array<T, kMaxLayerSize + 1>;

// std::llround for a master weight within the training bound (after any scaling back), so well
// inside 32 bits.
std::int32_t storedWeight(double master) {
    const auto whole = static_cast<std::int32_t>(master);
    const double rest = master - whole;
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

std::vector<std::int32_t> termsOf(const std::vector<std::int32_t>& stored) {
    std::vector<std::int32_t> terms(stored.size());
    std::transform(stored.begin(), stored.end(), terms.begin(),
                   [](std::int32_t w) { return w / use::kWeightDivisor; });
    return terms;
}

// Layers of up to 8 neurons (and rows of up to 8 weights) get loops of a fixed length, which the
// compiler lays out whole: a short row costs no set-up of a vector loop.
template <std::size_t N>
using FixedWidth = std::integral_constant<std::size_t, N>;

// Calls `work` with `neurons` as a compile-time constant when it is small, else as it is.
template <typename Work>
void withWidth(std::size_t neurons, Work&& work) {
    switch (neurons) {
    case 1: return work(FixedWidth<1>{});
    case 2: return work(FixedWidth<2>{});
    case 3: return work(FixedWidth<3>{});
    case 4: return work(FixedWidth<4>{});
    case 5: return work(FixedWidth<5>{});
    case 6: return work(FixedWidth<6>{});
    case 7: return work(FixedWidth<7>{});
    case 8: return work(FixedWidth<8>{});
    default: return work(neurons);
    }
}

// One layer of USE's feed-forward (use::feedForward) from the weight terms ([from][to] order):
// the same integer sums added in another order, which cannot change them while they stay within
// 32 bits, as checkNetwork and the training bound make sure.
template <typename Rows, typename Width>
void layerSums(const std::int32_t* terms, const std::int16_t* from, Rows rows,
               std::int32_t* __restrict sum, Width neurons) {
    for (std::size_t n = 0; n < neurons; ++n) sum[n] = terms[n] * from[0];
    for (std::size_t k = 1; k < rows; ++k) {
        const std::int32_t activation = from[k];
        const std::int32_t* __restrict row = terms + k * neurons;
        for (std::size_t n = 0; n < neurons; ++n) sum[n] += row[n] * activation;
    }
}

// The same, the rows of a small layer a fixed number too.
template <typename Width>
void layerSums(const std::int32_t* terms, std::span<const std::int16_t> from, std::int32_t* sum,
               Width neurons) {
    if constexpr (std::is_same_v<Width, std::size_t>)
        layerSums(terms, from.data(), from.size(), sum, neurons);
    else
        withWidth(from.size(),
                  [&](auto rows) { layerSums(terms, from.data(), rows, sum, neurons); });
}

void layerSums(const std::vector<std::int32_t>& terms, std::span<const std::int16_t> from,
               std::span<std::int32_t> sums) {
    withWidth(sums.size(),
              [&](auto neurons) { layerSums(terms.data(), from, sums.data(), neurons); });
}

void feedLayer(const std::vector<std::int32_t>& terms, std::span<const std::int16_t> from,
               std::span<std::int16_t> to) {
    withWidth(to.size(), [&](auto neurons) {
        LayerValues<std::int32_t> sums;
        layerSums(terms.data(), from, sums.data(), neurons);
        if constexpr (std::is_same_v<decltype(neurons), std::size_t>)
            activationsOf(std::span(sums).first(neurons), to);
        else
            activation::exactBatchOf(sums.data(), to.data(), neurons);
    });
}

// `middle` holds H + 1 values, the last the bias neuron's 10000.
void feedForward(const TrainingRun& run, std::span<const std::int16_t> inputs,
                 std::span<std::int16_t> middle, std::span<std::int16_t> outputs) {
    feedLayer(run.middleTerm, inputs, middle.first(middle.size() - 1));
    feedLayer(run.outputTerm, middle, outputs);
}

// The weight changes of one layer for one record: every weight from the activations whose
// fractions of full activation are `from` to the neurons of `delta` moves by its change, step x
// delta + momentum x last change; a neuron whose absolute weights then sum past the training
// limit has them scaled back. Then the terms of the next feed-forward are rounded from the
// masters (the stored weights at the end of the cycle).
template <typename Width>
void adjustLayer(const TrainingRun& run, std::span<const double> from,
                 const double* __restrict deltas, Width neurons, std::vector<double>& master,
                 std::vector<double>& change, std::vector<std::int32_t>& term) {
    LayerValues<double> absoluteSum;
    std::fill_n(absoluteSum.begin(), neurons, 0.0);
    const double momentum = run.momentum;
    for (std::size_t k = 0; k < from.size(); ++k) {
        const double step = run.learningRate * from[k] * kScale;
        double* __restrict weight = master.data() + k * neurons;
        double* __restrict last = change.data() + k * neurons;
        for (std::size_t n = 0; n < neurons; ++n) {
            last[n] = step * deltas[n] + momentum * last[n];
            weight[n] += last[n];
            absoluteSum[n] += std::fabs(weight[n]);
        }
    }
    const double limit = kTrainingWeightSum * kScale;
    for (std::size_t n = 0; n < neurons; ++n) {
        if (absoluteSum[n] <= limit) continue;
        const double factor = limit / absoluteSum[n];
        for (std::size_t k = 0; k < from.size(); ++k) master[k * neurons + n] *= factor;
    }
    const double* __restrict masters = master.data();
    std::int32_t* __restrict terms = term.data();
    const std::size_t weights = from.size() * neurons;
    for (std::size_t k = 0; k < weights; ++k)
        terms[k] = storedWeight(masters[k]) / use::kWeightDivisor;
}

void adjustLayer(const TrainingRun& run, std::span<const double> from,
                 std::span<const double> delta, std::vector<double>& master,
                 std::vector<double>& change, std::vector<std::int32_t>& term) {
    withWidth(delta.size(), [&](auto neurons) {
        adjustLayer(run, from, delta.data(), neurons, master, change, term);
    });
}

void storeWeights(const std::vector<double>& master, std::vector<std::int32_t>& stored) {
    std::transform(master.begin(), master.end(), stored.begin(), storedWeight);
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

std::span<const std::int16_t> scaledInputs(const TrainingRun& run, int p) {
    const std::size_t width = std::size_t(run.network.inputCount) + 1;
    return {run.scaledInputs.data() + std::size_t(p) * width, width};
}

// a / 10000 for every activation a: looked up, where a division would lie on the path from one
// record to the next.
const std::array<double, use::kFullActivation + 1> kFractionOf = [] {
    std::array<double, use::kFullActivation + 1> fractions{};
    for (std::size_t a = 0; a < fractions.size(); ++a) fractions[a] = double(a) / 10000.0;
    return fractions;
}();

std::vector<double> fractionsOf(std::span<const std::int16_t> activations) {
    std::vector<double> fractions(activations.size());
    std::transform(activations.begin(), activations.end(), fractions.begin(),
                   [](std::int16_t a) { return a / 10000.0; });
    return fractions;
}

// The output layer's deltas, then the middle layer's, each a share of the output deltas through
// the master weights.
template <typename Width>
void deltasOf(TrainingRun& run, const double* targets, Width outputs) {
    const std::size_t H = std::size_t(run.network.middleCount);
    double* __restrict outputDelta = run.outputDelta.data();
    for (std::size_t j = 0; j < outputs; ++j) {
        const double answer = kFractionOf[std::size_t(run.outputActivation[j])];
        outputDelta[j] = (targets[j] - answer) * (answer * (1 - answer) + kSlopeFloor);
    }
    LayerValues<double> shares;
    const double* __restrict outputMaster = run.outputMaster.data();
    for (std::size_t h = 0; h < H; ++h) {
        // The shares first, all at once; then their sum, in order.
        for (std::size_t j = 0; j < outputs; ++j)
            shares[j] = outputDelta[j] * (outputMaster[h * outputs + j] / kScale);
        double back = 0;
        for (std::size_t j = 0; j < outputs; ++j) back += shares[j];
        const double a = run.middleFraction[h];
        run.middleDelta[h] = back * (a * (1 - a) + kSlopeFloor);
    }
}

// The weight changes for record p, whose activations are fed forward already.
void adjustForRecord(TrainingRun& run, int p) {
    const std::size_t I = std::size_t(run.network.inputCount), O = run.outputDelta.size();
    for (std::size_t h = 0; h < run.middleDelta.size(); ++h)
        run.middleFraction[h] = kFractionOf[std::size_t(run.middleActivation[h])];
    withWidth(O, [&](auto outputs) {
        deltasOf(run, run.targetFractions.data() + std::size_t(p) * O, outputs);
    });
    // The middle layer first: the next record's feed-forward needs its terms first.
    adjustLayer(run, std::span(run.inputFractions).subspan(std::size_t(p) * (I + 1), I + 1),
                run.middleDelta, run.middleMaster, run.middleChange, run.middleTerm);
    adjustLayer(run, run.middleFraction, run.outputDelta, run.outputMaster, run.outputChange,
                run.outputTerm);
}

// Records are fed forward a group at a time, a layer of the whole group at once, so that the
// activations of many neurons are worked out together.
constexpr std::size_t kGroupValues = 4096;

// Also leaves the first record's activations in the run: through the terms as they stand, the
// very ones the next cycle starts from.
WITH_AVX2_CLONE TrainingProgress measure(TrainingRun& run, double tolerancePercent) {
    const NetworkFile& n = run.network;
    TrainingProgress progress;
    progress.cycle = n.extraLong;
    progress.recordCount = n.patternCount;
    const std::size_t H = n.middleCount, O = n.outputCount;
    const std::size_t group = kGroupValues / std::max(H + 1, O);
    std::array<std::int32_t, kGroupValues> sums;
    std::array<std::int16_t, kGroupValues> activations, middle, outputs;
    const double tolerance = tolerancePercent * 100.0;  // in activation units
    // Whole activation units, which a double would add up exactly too; and the largest error, as
    // dividing by 100 keeps the order.
    std::int64_t total = 0;
    std::int32_t largest = 0;
    for (std::size_t first = 0; first < std::size_t(n.patternCount); first += group) {
        const std::size_t count = std::min(group, std::size_t(n.patternCount) - first);
        for (std::size_t r = 0; r < count; ++r)
            layerSums(run.middleTerm, scaledInputs(run, int(first + r)),
                      std::span(sums).subspan(r * H, H));
        activationsOf(std::span(sums).first(count * H), std::span(activations).first(count * H));
        for (std::size_t r = 0; r < count; ++r) {
            for (std::size_t h = 0; h < H; ++h) middle[r * (H + 1) + h] = activations[r * H + h];
            middle[r * (H + 1) + H] = use::kFullActivation;
            layerSums(run.outputTerm, std::span(middle).subspan(r * (H + 1), H + 1),
                      std::span(sums).subspan(r * O, O));
        }
        activationsOf(std::span(sums).first(count * O), std::span(outputs).first(count * O));
        if (first == 0) {
            std::copy_n(middle.begin(), H, run.middleActivation.begin());
            std::copy_n(outputs.begin(), O, run.outputActivation.begin());
        }
        for (std::size_t r = 0; r < count; ++r) {
            const std::span<const std::int16_t> targets = recordTargets(n, int(first + r));
            bool within = true;
            for (std::size_t j = 0; j < O; ++j) {
                const std::int32_t error = std::abs(targets[j] - outputs[r * O + j]);
                total += error;
                largest = std::max(largest, error);
                within = within && error <= tolerance;
            }
            if (within) ++progress.withinTolerance;
        }
    }
    const double answers = double(n.patternCount) * n.outputCount;
    progress.averageError = answers > 0 ? double(total) / answers / 100.0 : 0;
    progress.maximumError = largest / 100.0;
    return progress;
}

WITH_AVX2_CLONE void adjustForEveryRecord(TrainingRun& run) {
    adjustForRecord(run, 0);
    for (int p = 1; p < run.network.patternCount; ++p) {
        feedForward(run, scaledInputs(run, p), run.middleActivation, run.outputActivation);
        adjustForRecord(run, p);
    }
    storeWeights(run.middleMaster, run.network.middleWeight);
    storeWeights(run.outputMaster, run.network.outputWeight);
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
    run.middleTerm = termsOf(network.middleWeight);
    run.outputTerm = termsOf(network.outputWeight);
    run.middleActivation.assign(std::size_t(network.middleCount) + 1, 0);
    run.middleActivation.back() = use::kFullActivation;
    run.outputActivation.assign(std::size_t(network.outputCount), 0);
    run.middleDelta.assign(std::size_t(network.middleCount), 0.0);
    run.outputDelta.assign(std::size_t(network.outputCount), 0.0);
    run.middleFraction.assign(std::size_t(network.middleCount) + 1, 1.0);
    run.scaledInputs = inputsWithBias(network);
    run.inputFractions = fractionsOf(run.scaledInputs);
    run.targetFractions = fractionsOf(network.storedPatternTarget);
    feedForward(run, scaledInputs(run, 0), run.middleActivation, run.outputActivation);
    return run;
}

TrainingProgress trainCycle(TrainingRun& run, double tolerancePercent) {
    adjustForEveryRecord(run);
    if (run.network.extraLong < std::numeric_limits<std::int32_t>::max()) ++run.network.extraLong;
    const TrainingProgress progress = measure(run, tolerancePercent);
    run.network.extraReal[0] = static_cast<float>(progress.averageError);
    run.network.extraReal[1] = static_cast<float>(progress.maximumError);
    return progress;
}

TrainingProgress measureNetwork(const NetworkFile& network, double tolerancePercent) {
    assert(checkNetwork(network).empty());
    TrainingRun run;
    run.network = network;
    run.middleTerm = termsOf(network.middleWeight);
    run.outputTerm = termsOf(network.outputWeight);
    run.scaledInputs = inputsWithBias(network);
    run.middleActivation.resize(std::size_t(network.middleCount) + 1);
    run.outputActivation.resize(std::size_t(network.outputCount));
    return measure(run, tolerancePercent);
}

}  // namespace environment
