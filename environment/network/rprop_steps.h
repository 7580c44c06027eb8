// RPROP's steps, written once for every shape of network as the incremental rule's are: the
// slopes of the whole cycle's records, added up record by record in order on the way through the
// measuring feed-forward, and the move of every weight by their signs.
#pragma once

#include "environment/network/training_steps.h"

#include <algorithm>
#include <cmath>

namespace environment::training_steps {

// A saturated neuron's slope kept just above 0, so that its sign still shows the way out. The
// incremental rule's larger floor also keeps its steps from vanishing, which RPROP's own step
// sizes do; here it would let the saturated records outweigh the rest in the sum.
inline constexpr double kRpropSlopeFloor = 0.001;

// Adds one record's slopes of a layer, every activation fraction of `from` times every delta (0 in
// the padding), to `slope` ([from][to] order, `row` a row).
template <typename Rows, typename Row>
void addSlopes(const double* __restrict from, Rows rows, const double* __restrict deltas, Row row,
               double* __restrict slope) {
    for (std::size_t k = 0; k < rows; ++k) {
        const double activation = from[k];
        double* __restrict weights = slope + k * row;
        for (std::size_t n = 0; n < row; ++n) weights[n] += activation * deltas[n];
    }
}

// The slopes of every weight over all records, and the errors of the answers on the way.
template <typename Middle, typename Outputs>
WITH_VECTOR_CLONES TrainingProgress slopesAndErrors(TrainingRun& run, double tolerancePercent) {
    const NetworkFile& n = run.network;
    const auto H = widthOf<Middle>(n.middleCount);
    const auto O = widthOf<Outputs>(n.outputCount);
    const std::size_t inputs = std::size_t(n.inputCount) + 1;
    const double tolerance = tolerancePercent * 100.0;  // in activation units
    RpropState& state = run.rprop;
    std::fill(state.middleSlope.begin(), state.middleSlope.end(), 0.0);
    std::fill(state.outputSlope.begin(), state.outputSlope.end(), 0.0);
    ErrorTally tally;
    feedEveryRecord<Middle, Outputs>(
        run, [&](std::size_t first, std::size_t count, const std::int16_t* middle,
                 const std::int16_t* outputs) {
            for (std::size_t r = 0; r < count; ++r) {
                const std::size_t p = first + r;
                const std::int16_t* answers = outputs + r * rowOf(O);
                tallyRecord(tally, recordTargets(n, int(p)), answers, O, tolerance);
                std::copy_n(answers, std::size_t(O), run.outputActivation.begin());
                for (std::size_t h = 0; h < H; ++h)
                    run.middleFraction[h] = kFractionOf[std::size_t(middle[r * (H + 1) + h])];
                deltasOf(run, run.targetFractions.data() + p * O, H, O, kRpropSlopeFloor);
                addSlopes(run.inputFractions.data() + p * inputs, inputs, run.middleDelta.data(),
                          rowOf(H), state.middleSlope.data());
                addSlopes(run.middleFraction.data(), withBias(H), run.outputDelta.data(), rowOf(O),
                          state.outputSlope.data());
            }
        });
    return progressOf(n, tally);
}

// iRprop- for one layer: every weight moves by its step the way its slope points; the step grows
// while the slope keeps its sign, and when the sign turns it shrinks and the weight stays, its
// slope forgotten. Then a neuron past the bound is scaled back and the terms are rounded.
template <typename Rows, typename Width>
void moveLayer(const double* __restrict slope, double* __restrict lastSlope,
               double* __restrict step, Rows rows, Width neurons, double* __restrict master,
               std::int32_t* __restrict term) {
    const auto row = rowOf(neurons);
    const double largest = kRpropLargestStep * kScale, smallest = kRpropSmallestStep * kScale;
    LayerValues<double> absoluteSum;
    std::fill_n(absoluteSum.begin(), row, 0.0);
    for (std::size_t k = 0; k < rows; ++k) {
        for (std::size_t n = 0; n < row; ++n) {
            const std::size_t w = k * row + n;
            const double s = slope[w], turn = s * lastSlope[w];
            const double size = turn > 0   ? std::min(step[w] * kRpropGrowth, largest)
                                : turn < 0 ? std::max(step[w] * kRpropShrink, smallest)
                                           : step[w];
            step[w] = size;
            const double kept = turn < 0 ? 0.0 : s;
            master[w] += kept > 0 ? size : kept < 0 ? -size : 0.0;
            lastSlope[w] = kept;
            absoluteSum[n] += std::fabs(master[w]);
        }
    }
    scaleBackPastTheBound(absoluteSum, rows, neurons, master);
    for (std::size_t w = 0; w < rows * row; ++w) term[w] = termOf(master[w]);
}

// Moves every weight by the slopes slopesAndErrors found; then stores the weights.
template <typename Middle, typename Outputs>
WITH_VECTOR_CLONES void moveBySlopes(TrainingRun& run) {
    const auto H = widthOf<Middle>(run.network.middleCount);
    const auto O = widthOf<Outputs>(run.network.outputCount);
    RpropState& state = run.rprop;
    moveLayer(state.middleSlope.data(), state.middleLastSlope.data(), state.middleStep.data(),
              std::size_t(run.network.inputCount) + 1, H, run.middleMaster.data(),
              run.middleTerm.data());
    moveLayer(state.outputSlope.data(), state.outputLastSlope.data(), state.outputStep.data(),
              withBias(H), O, run.outputMaster.data(), run.outputTerm.data());
    storeWeights(run.middleMaster, H, run.network.middleWeight);
    storeWeights(run.outputMaster, O, run.network.outputWeight);
}

}  // namespace environment::training_steps
