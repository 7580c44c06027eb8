// The steps of a training cycle, written once for every shape of network: each layer's width is
// either a compile-time constant (a layer of up to 8 neurons, whose loops the compiler lays out
// whole) or a std::size_t (a wider layer, whose rows of weights are padded with zeros to whole
// blocks of 8, so that its loops have no tails). The training files compile them for fixed shapes,
// a middle width a file, so that the shapes build in parallel.
#pragma once

#include "environment/network/activation.h"
#include "environment/network/training.h"
#include "environment/network/vector_clones.h"
#include "use/feed_forward.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>
#include <type_traits>

namespace environment::training_steps {

// Keeps the derivative of a saturated neuron from vanishing, so a neuron stuck at the wrong end
// can still learn by the incremental rule.
inline constexpr double kSlopeFloor = 0.01;
inline constexpr double kScale = use::kStoredWeightScale;

inline constexpr std::size_t kLargestFixedWidth = 8;
template <std::size_t N>
using FixedWidth = std::integral_constant<std::size_t, N>;

// The length of a row of weights into a layer: a fixed width's own, a wide layer's padded to a
// whole number of blocks (the rounding written so that the compiler sees whole blocks).
inline constexpr std::size_t kRowBlock = 8;
template <std::size_t N>
FixedWidth<N> rowOf(FixedWidth<N> neurons) {
    return neurons;
}
constexpr std::size_t rowOf(std::size_t neurons) {
    assert(neurons > kLargestFixedWidth);
    return (neurons + kRowBlock - 1) & ~(kRowBlock - 1);
}
// The same for a width known only at run time.
inline std::size_t rowLength(std::size_t neurons) {
    return neurons <= kLargestFixedWidth ? neurons : rowOf(neurons);
}

// One value per neuron of a layer, or per neuron and the bias neuron, padding included.
template <typename T>
using LayerValues = std::array<T, kMaxLayerSize + 1>;
static_assert(rowOf(std::size_t{kMaxLayerSize}) <= kMaxLayerSize + 1);

// Calls `work` with `neurons`, from 1 to kLargestFixedWidth, as a compile-time constant.
template <typename Work>
decltype(auto) withFixedWidth(std::size_t neurons, Work&& work) {
    switch (neurons) {
    case 1: return work(FixedWidth<1>{});
    case 2: return work(FixedWidth<2>{});
    case 3: return work(FixedWidth<3>{});
    case 4: return work(FixedWidth<4>{});
    case 5: return work(FixedWidth<5>{});
    case 6: return work(FixedWidth<6>{});
    case 7: return work(FixedWidth<7>{});
    default: assert(neurons == kLargestFixedWidth); return work(FixedWidth<kLargestFixedWidth>{});
    }
}

// The width of a layer with its bias neuron.
template <std::size_t N>
FixedWidth<N + 1> withBias(FixedWidth<N> /*neurons*/) {
    return {};
}
inline std::size_t withBias(std::size_t neurons) { return neurons + 1; }

// The width as a count, whichever kind it is.
template <typename Width>
Width widthOf(int count) {
    if constexpr (std::is_same_v<Width, std::size_t>)
        return std::size_t(count);
    else
        return Width{};
}

// std::llround for a master weight within the training bound (after any scaling back), so well
// inside 32 bits, as a double: with m = w + f, w whole and f the rest (of the sign of m), 2m cut
// toward zero is 2w and one more away from zero where |f| >= 1/2. Exact, and no conversion to an
// integer, so that a vector of masters is rounded at once.
inline double roundedMaster(double master) {
    return std::trunc(master + master) - std::trunc(master);
}

inline std::int32_t storedWeight(double master) {
    return static_cast<std::int32_t>(roundedMaster(master));
}

// A hair above 1 / 10000: any 32-bit whole number times it, cut toward zero, is that number / 10000
// as integers divide (the product's roundings cannot reach the next whole number, nor fall short of
// an exact quotient); a multiplication where the lanes of a vector have no integer division.
inline constexpr double kTermFactor = 1.0000000001e-4;
static_assert(use::kWeightDivisor == 10'000);

// The term USE's feed-forward multiplies for a master weight: its stored weight / 10000.
inline std::int32_t termOf(double master) {
    return static_cast<std::int32_t>(roundedMaster(master) * kTermFactor);
}

// a / 10000 for every activation a: looked up, where a division would lie on the path from one
// record to the next.
inline constexpr std::array<double, use::kFullActivation + 1> kFractionOf = [] {
    std::array<double, use::kFullActivation + 1> fractions{};
    for (std::size_t a = 0; a < fractions.size(); ++a) fractions[a] = double(a) / 10000.0;
    return fractions;
}();

// One layer of USE's feed-forward (use::feedForward) from the weight terms ([from][to] order,
// `row` weights a row): the same integer sums added in another order, which cannot change them
// while they stay within 32 bits, as checkNetwork and the training bound make sure. The padding's
// sums come out 0.
template <typename Rows, typename Row>
void layerSums(const std::int32_t* terms, const std::int16_t* from, Rows rows,
               std::int32_t* __restrict sum, Row row) {
    for (std::size_t n = 0; n < row; ++n) sum[n] = terms[n] * from[0];
    for (std::size_t k = 1; k < rows; ++k) {
        const std::int32_t activation = from[k];
        const std::int32_t* __restrict weights = terms + k * row;
        for (std::size_t n = 0; n < row; ++n) sum[n] += weights[n] * activation;
    }
}

// The activations `to` of a layer of `neurons` from the `rows` activations `from`.
template <typename Rows, typename Width>
void feedLayer(const std::vector<std::int32_t>& terms, const std::int16_t* from, Rows rows,
               std::int16_t* to, Width neurons) {
    LayerValues<std::int32_t> sums;
    layerSums(terms.data(), from, rows, sums.data(), rowOf(neurons));
    if constexpr (std::is_same_v<Width, std::size_t>)
        activationsOf(std::span(sums).first(neurons), std::span(to, neurons));
    else
        activation::exactBatchOf(sums.data(), to, neurons);
}

inline std::span<const std::int16_t> scaledInputs(const TrainingRun& run, std::size_t p) {
    const std::size_t width = std::size_t(run.network.inputCount) + 1;
    return {run.scaledInputs.data() + p * width, width};
}

// The run's activations for record p; the middle layer's bias neuron keeps its 10000.
template <typename Middle, typename Outputs>
void feedForward(TrainingRun& run, std::size_t p, Middle middle, Outputs outputs) {
    const std::span<const std::int16_t> inputs = scaledInputs(run, p);
    feedLayer(run.middleTerm, inputs.data(), inputs.size(), run.middleActivation.data(), middle);
    feedLayer(run.outputTerm, run.middleActivation.data(), withBias(middle),
              run.outputActivation.data(), outputs);
}

// Scales back the incoming weights of every neuron whose absolute weights (`absoluteSum`, in
// stored units) sum past the training limit, and rounds their terms again where `term` is given.
template <typename Rows, typename Width>
void scaleBackPastTheBound(const LayerValues<double>& absoluteSum, Rows rows, Width neurons,
                           double* __restrict master, std::int32_t* __restrict term = nullptr) {
    const auto row = rowOf(neurons);
    const double limit = kTrainingWeightSum * kScale;
    for (std::size_t n = 0; n < neurons; ++n) {
        if (absoluteSum[n] <= limit) continue;
        const double factor = limit / absoluteSum[n];
        for (std::size_t k = 0; k < rows; ++k) master[k * row + n] *= factor;
        if (term != nullptr)
            for (std::size_t k = 0; k < rows; ++k) term[k * row + n] = termOf(master[k * row + n]);
    }
}

// The weight changes of one layer for one record: every weight from the `rows` activations whose
// fractions of full activation are `from` to the neurons of `deltas` (0 in the padding) moves by
// its change, step x delta + momentum x last change; a neuron whose absolute weights then sum past
// the training limit has them scaled back. Then the terms of the next feed-forward are rounded
// from the masters (the stored weights at the end of the cycle).
template <typename Rows, typename Width>
void adjustLayer(const TrainingRun& run, const double* __restrict from, Rows rows,
                 const double* __restrict deltas, Width neurons, double* __restrict master,
                 double* __restrict change, std::int32_t* __restrict term) {
    const auto row = rowOf(neurons);
    LayerValues<double> absoluteSum;
    std::fill_n(absoluteSum.begin(), row, 0.0);
    const double rate = run.learningRate, momentum = run.momentum;
    // A wide layer's terms are rounded as its masters move, and a scaled-back neuron's again:
    // measured a few percent faster than a pass of their own.
    constexpr bool kWide = std::is_same_v<Width, std::size_t>;
    for (std::size_t k = 0; k < rows; ++k) {
        const double step = rate * from[k] * kScale;
        double* weight = master + k * row;
        double* last = change + k * row;
        std::int32_t* rounded = term + k * row;
        for (std::size_t n = 0; n < row; ++n) {
            last[n] = step * deltas[n] + momentum * last[n];
            weight[n] += last[n];
            absoluteSum[n] += std::fabs(weight[n]);
            if constexpr (kWide) rounded[n] = termOf(weight[n]);
        }
    }
    if constexpr (kWide) {
        scaleBackPastTheBound(absoluteSum, rows, neurons, master, term);
    } else {
        scaleBackPastTheBound(absoluteSum, rows, neurons, master);
        // One flat pass on a narrow layer, apart from the next record's sums: rounding inside the
        // update loop, or adding the next record's sums as each row is rounded, measured slower.
        for (std::size_t k = 0; k < rows * row; ++k) term[k] = termOf(master[k]);
    }
}

// The output layer's deltas, then the middle layer's, each a share of the output deltas through
// the master weights; every neuron's slope at least `slopeFloor`.
template <typename Middle, typename Outputs>
void deltasOf(TrainingRun& run, const double* targets, Middle middle, Outputs outputs,
              double slopeFloor) {
    const auto row = rowOf(outputs);
    double* __restrict outputDelta = run.outputDelta.data();
    for (std::size_t j = 0; j < outputs; ++j) {
        const double answer = kFractionOf[std::size_t(run.outputActivation[j])];
        outputDelta[j] = (targets[j] - answer) * (answer * (1 - answer) + slopeFloor);
    }
    // The real weights first, all at once: divisions in a row go through the vector units
    // together, where one at a time each waits for the last.
    const double* __restrict outputMaster = run.outputMaster.data();
    double* __restrict outputReal = run.outputReal.data();
    for (std::size_t k = 0; k < middle * row; ++k) outputReal[k] = outputMaster[k] / kScale;
    LayerValues<double> shares;
    for (std::size_t h = 0; h < middle; ++h) {
        // The shares first, all at once; then their sum, in order.
        for (std::size_t j = 0; j < outputs; ++j)
            shares[j] = outputDelta[j] * outputReal[h * row + j];
        double back = 0;
        for (std::size_t j = 0; j < outputs; ++j) back += shares[j];
        const double a = run.middleFraction[h];
        run.middleDelta[h] = back * (a * (1 - a) + slopeFloor);
    }
}

// The weight changes for record p, whose activations are fed forward already.
template <typename Middle, typename Outputs>
void adjustForRecord(TrainingRun& run, std::size_t p, Middle middle, Outputs outputs) {
    const std::size_t I = std::size_t(run.network.inputCount);
    for (std::size_t h = 0; h < middle; ++h)
        run.middleFraction[h] = kFractionOf[std::size_t(run.middleActivation[h])];
    deltasOf(run, run.targetFractions.data() + p * outputs, middle, outputs, kSlopeFloor);
    // The middle layer first: the next record's feed-forward needs its terms first.
    adjustLayer(run, run.inputFractions.data() + p * (I + 1), I + 1, run.middleDelta.data(), middle,
                run.middleMaster.data(), run.middleChange.data(), run.middleTerm.data());
    adjustLayer(run, run.middleFraction.data(), withBias(middle), run.outputDelta.data(), outputs,
                run.outputMaster.data(), run.outputChange.data(), run.outputTerm.data());
}

// The stored weights from the masters, the padding left out.
inline void storeWeights(const std::vector<double>& master, std::size_t neurons,
                         std::vector<std::int32_t>& stored) {
    const std::size_t row = rowLength(neurons);
    for (std::size_t k = 0; k < stored.size() / neurons; ++k)
        std::transform(master.begin() + std::ptrdiff_t(k * row),
                       master.begin() + std::ptrdiff_t(k * row + neurons),
                       stored.begin() + std::ptrdiff_t(k * neurons), storedWeight);
}

// Records are fed forward a group at a time, a layer of the whole group at once, so that the
// activations of many neurons are worked out together.
inline constexpr std::size_t kGroupValues = 4096;

// The errors of answers, in whole activation units (which a double would add up exactly too).
struct ErrorTally {
    std::int64_t total = 0, squares = 0;
    std::int32_t largest = 0;
    int within = 0;  // records whose every answer lies within the tolerance
};

template <typename Outputs>
void tallyRecord(ErrorTally& tally, std::span<const std::int16_t> targets,
                 const std::int16_t* answers, Outputs outputs, double tolerance) {
    bool within = true;
    for (std::size_t j = 0; j < outputs; ++j) {
        const std::int32_t error = std::abs(targets[j] - answers[j]);
        tally.total += error;
        tally.squares += std::int64_t{error} * error;
        tally.largest = std::max(tally.largest, error);
        within = within && error <= tolerance;
    }
    if (within) ++tally.within;
}

// The progress the tally of every record's answers gives; the largest error as it is, since
// dividing by 100 keeps the order.
inline TrainingProgress progressOf(const NetworkFile& n, const ErrorTally& tally) {
    TrainingProgress progress;
    progress.cycle = n.extraLong;
    progress.recordCount = n.patternCount;
    progress.withinTolerance = tally.within;
    const double answers = double(n.patternCount) * n.outputCount;
    progress.averageError = answers > 0 ? double(tally.total) / answers / 100.0 : 0;
    progress.maximumError = tally.largest / 100.0;
    progress.meanSquaredError = answers > 0 ? double(tally.squares) / answers / 1e8 : 0;
    return progress;
}

// Feeds every record forward through the terms as they stand, a group at a time, and hands each
// group to `visit`(first record, count, middle activations with the bias neuron's, H + 1 a record,
// output activations, rowOf(O) a record).
template <typename Middle, typename Outputs, typename Visit>
void feedEveryRecord(const TrainingRun& run, Visit&& visit) {
    const NetworkFile& n = run.network;
    const auto H = widthOf<Middle>(n.middleCount);
    const auto O = widthOf<Outputs>(n.outputCount);
    const auto middleRow = rowOf(H);
    const auto outputRow = rowOf(O);
    const std::size_t inputs = std::size_t(n.inputCount) + 1;
    const std::size_t group = kGroupValues / std::max({std::size_t(middleRow), std::size_t(H) + 1,
                                                       std::size_t(outputRow)});
    std::array<std::int32_t, kGroupValues> sums;
    std::array<std::int16_t, kGroupValues> activations, middle, outputs;
    for (std::size_t first = 0; first < std::size_t(n.patternCount); first += group) {
        const std::size_t count = std::min(group, std::size_t(n.patternCount) - first);
        for (std::size_t r = 0; r < count; ++r)
            layerSums(run.middleTerm.data(), scaledInputs(run, first + r).data(), inputs,
                      sums.data() + r * middleRow, middleRow);
        activationsOf(std::span(sums).first(count * middleRow),
                      std::span(activations).first(count * middleRow));
        for (std::size_t r = 0; r < count; ++r) {
            std::int16_t* record = middle.data() + r * (H + 1);
            for (std::size_t h = 0; h < H; ++h) record[h] = activations[r * middleRow + h];
            record[H] = use::kFullActivation;
            layerSums(run.outputTerm.data(), record, withBias(H), sums.data() + r * outputRow,
                      outputRow);
        }
        activationsOf(std::span(sums).first(count * outputRow),
                      std::span(outputs).first(count * outputRow));
        visit(first, count, middle.data(), outputs.data());
    }
}

// Also leaves the first record's activations in the run: through the terms as they stand, the
// very ones the next cycle starts from.
template <typename Middle, typename Outputs>
WITH_VECTOR_CLONES TrainingProgress measure(TrainingRun& run, double tolerancePercent) {
    const NetworkFile& n = run.network;
    const auto H = widthOf<Middle>(n.middleCount);
    const auto O = widthOf<Outputs>(n.outputCount);
    const double tolerance = tolerancePercent * 100.0;  // in activation units
    ErrorTally tally;
    feedEveryRecord<Middle, Outputs>(
        run, [&](std::size_t first, std::size_t count, const std::int16_t* middle,
                 const std::int16_t* outputs) {
            if (first == 0) {
                std::copy_n(middle, std::size_t(H), run.middleActivation.begin());
                std::copy_n(outputs, std::size_t(O), run.outputActivation.begin());
            }
            for (std::size_t r = 0; r < count; ++r)
                tallyRecord(tally, recordTargets(n, int(first + r)), outputs + r * rowOf(O), O,
                            tolerance);
        });
    return progressOf(n, tally);
}

// Presents every record once, the first fed forward already; then stores the weights.
template <typename Middle, typename Outputs>
WITH_VECTOR_CLONES void adjustForEveryRecord(TrainingRun& run) {
    const auto middle = widthOf<Middle>(run.network.middleCount);
    const auto outputs = widthOf<Outputs>(run.network.outputCount);
    adjustForRecord(run, 0, middle, outputs);
    for (std::size_t p = 1; p < std::size_t(run.network.patternCount); ++p) {
        feedForward(run, p, middle, outputs);
        adjustForRecord(run, p, middle, outputs);
    }
    storeWeights(run.middleMaster, middle, run.network.middleWeight);
    storeWeights(run.outputMaster, outputs, run.network.outputWeight);
}

}  // namespace environment::training_steps
