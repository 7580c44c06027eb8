/*
 * Converts between field values and the 0..10000 activation scale and runs a record through the
 * network in integer sums. feedForward fills the middle layer first, because the outputs are
 * computed from its rounded activations.
 */
#include "environment/network/scaled_network.h"

#include <cassert>
#include <cmath>

namespace environment {
namespace {

std::int16_t roundedActivation(double value) {
    return static_cast<std::int16_t>(std::nearbyint(value));  // the default rounding mode: halves to even
}

}  // namespace

// Values outside the range are clamped to its ends. The minimum must lie below the maximum, or the
// division has no meaning. In a range of 5 to 10, 7.5 gives 5000.
std::int16_t scaleValue(float value, float minimum, float maximum) {
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    const float fraction = (value - minimum) / (maximum - minimum);
    return roundedActivation(10000.0f * fraction);
}

// In a range of 5 to 15, activation 2500 gives 7.5.
float descaleValue(int activation, float minimum, float maximum) {
    return static_cast<float>(activation * (maximum - minimum) / 10000 + minimum);
}

// A sum of 0 gives 5000 and one of 10,000,000 gives 7311. Converting before negating keeps the
// smallest 32-bit sum from overflowing.
std::int16_t activationFor(std::int32_t sum) {
    return roundedActivation(10000.0 / (1.0 + std::exp(-static_cast<double>(sum) / use::kStoredWeightScale)));
}

void feedForward(const NetworkFile& n, std::span<const std::int16_t> inputs, std::span<std::int16_t> middle,
                 std::span<std::int16_t> outputs) {
    // `middle` has one place more than there are middle neurons, for the constant activation.
    assert(inputs.size() == std::size_t(n.inputCount) && middle.size() == std::size_t(n.middleCount + 1) &&
           outputs.size() == std::size_t(n.outputCount));
    // Unsigned arithmetic wraps where a file broke the weight-sum bound instead of being undefined;
    // checkNetwork keeps every network this program writes inside it.
    for (int h = 0; h < n.middleCount; ++h) {
        std::uint32_t sum = 0;
        // Each weight is divided before it is multiplied; dividing the total instead could change
        // the result.
        for (int i = 0; i < n.inputCount; ++i)
            sum += std::uint32_t(middleWeight(n, i, h) / use::kWeightDivisor) * std::uint32_t(inputs[i]);
        sum += std::uint32_t(middleWeight(n, n.inputCount, h) / use::kWeightDivisor) * std::uint32_t(use::kFullActivation);
        middle[h] = activationFor(static_cast<std::int32_t>(sum));
    }
    // Must be set before the output loop, which runs up to and including this index.
    middle[n.middleCount] = use::kFullActivation;
    for (int j = 0; j < n.outputCount; ++j) {
        std::uint32_t sum = 0;
        for (int h = 0; h <= n.middleCount; ++h)
            sum += std::uint32_t(outputWeight(n, h, j) / use::kWeightDivisor) * std::uint32_t(middle[h]);
        outputs[j] = activationFor(static_cast<std::int32_t>(sum));
    }
}

}  // namespace environment
