/*
 * Runs one record through two layers of weights in integers and turns the outputs into worksheet
 * units. feedForward fills the middle activations first, because the output sums read them;
 * answersOf then descales each output with its own minimum and maximum. The caller owns the
 * vectors, which are sized here and can be reused from record to record. When a sum fails, answers
 * keeps what it held before.
 */
#include "use/feed_forward.h"

#include <cmath>
#include <limits>

namespace use {

namespace {

constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();
// A sum equal to this scale gives 10000 / (1 + e^-1), which rounds to 7311; a sum of 0 gives 5000.
constexpr double kSumScale = 10'000'000.0;

// Halves to the even neighbour, the default rounding mode.
std::int16_t roundedActivation(double value) {
    return static_cast<std::int16_t>(std::nearbyint(value));
}

// The weight terms of one neuron summed in 32 bits; nullopt when a partial sum leaves the range
// (a file that breaks the weight bounds of its format).
std::optional<std::int32_t> weightedSum(const std::vector<std::int32_t>& weights,
                                        std::size_t columns, std::size_t column,
                                        std::span<const std::int16_t> activations) {
    long long sum = 0;
    for (std::size_t row = 0; row < activations.size(); ++row) {
        // The weight is cut before it is multiplied: 19,999 counts as 1, so an activation of 5000
        // adds 5000. The product is taken in 64 bits, as it can exceed 32.
        sum += static_cast<long long>(weights[row * columns + column] / kWeightDivisor) *
               activations[row];
        // Tested after each term, so a sum that leaves the range fails even if later terms would
        // bring it back.
        if (sum < kInt32Min || sum > kInt32Max) return std::nullopt;
    }
    return static_cast<std::int32_t>(sum);
}

}  // namespace

std::int16_t activationOf(std::int32_t sum) {
    return roundedActivation(kFullActivation /
                             (1.0 + std::exp(-static_cast<double>(sum) / kSumScale)));
}

bool feedForward(const NetworkFile& network, std::span<const std::int16_t> scaledInput,
                 std::vector<std::int16_t>& middleActivation,
                 std::vector<std::int16_t>& scaledOutput) {
    std::size_t middles = static_cast<std::size_t>(network.middleCount);
    std::size_t outputs = static_cast<std::size_t>(network.outputCount);
    middleActivation.assign(middles + 1, 0);
    // The bias comes last, matching the last row of outputWeight.
    middleActivation[middles] = kFullActivation;
    for (std::size_t h = 0; h < middles; ++h) {
        // Weights lie row by row per input: with 20 middle neurons, input 3 into neuron 5 is
        // element 65.
        auto sum = weightedSum(network.middleWeight, middles, h, scaledInput);
        if (!sum) return false;
        middleActivation[h] = activationOf(*sum);
    }
    scaledOutput.assign(outputs, 0);
    for (std::size_t j = 0; j < outputs; ++j) {
        auto sum = weightedSum(network.outputWeight, outputs, j, middleActivation);
        if (!sum) return false;
        scaledOutput[j] = activationOf(*sum);
    }
    return true;
}

// For a range of -1 to 1, activation 7500 gives 7500 x 2 / 10000 - 1 = 0.5.
float descaleOutput(std::int16_t activation, float minimum, float maximum) {
    // Worked in double, where no step can overflow, and rounded to single precision once.
    return static_cast<float>(
        activation * (static_cast<double>(maximum) - minimum) / kFullActivation + minimum);
}

bool answersOf(const NetworkFile& network, std::span<const std::int16_t> scaledInput,
               std::vector<std::int16_t>& middleActivation, std::vector<std::int16_t>& scaledOutput,
               std::vector<float>& answers) {
    if (!feedForward(network, scaledInput, middleActivation, scaledOutput)) return false;
    answers.resize(scaledOutput.size());
    for (std::size_t j = 0; j < scaledOutput.size(); ++j)
        answers[j] =
            descaleOutput(scaledOutput[j], network.outputMinimum[j], network.outputMaximum[j]);
    return true;
}

}  // namespace use
