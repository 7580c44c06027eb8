// USE's arithmetic: worksheet values scaled into the network's 0-10000 activations, the
// feed-forward in 16- and 32-bit integers, and the answers scaled back into worksheet units.
#pragma once

#include "use/network_file.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace use {

// The activation of a test value: clamped to the field's maximum, then to its minimum; the
// fraction (value - minimum) / (maximum - minimum) held in single precision; 10000 x the fraction
// rounded to an integer, halves to even. nullopt when the fraction has no finite value (a minimum
// equal to the maximum).
// Inline, since USE's test data calls it for every value it reads.
inline std::optional<std::int16_t> scaleInput(float value, float minimum, float maximum) {
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    // The fraction is held in single precision; 10000 times it is rounded to an integer once
    // (halves to even, the default rounding), not first to single precision as well.
    auto fraction = static_cast<float>((static_cast<double>(value) - minimum) /
                                       (static_cast<double>(maximum) - minimum));
    if (!std::isfinite(fraction)) return std::nullopt;
    return static_cast<std::int16_t>(
        std::nearbyint(kFullActivation * static_cast<double>(fraction)));
}

// 10000 / (1 + e^(-sum / 10,000,000)) in double precision, rounded halves to even: 0 .. 10000.
std::int16_t activationOf(std::int32_t sum);

// Feeds one record forward. `scaledInput` holds the I inputs and the bias input (I + 1 values);
// `middleActivation` gets H + 1 values (the last the bias neuron, 10000) and `scaledOutput` O.
// Every weight counts as W / 10000 cut toward zero; false when a 32-bit sum would leave its range.
bool feedForward(const NetworkFile& network, std::span<const std::int16_t> scaledInput,
                 std::vector<std::int16_t>& middleActivation,
                 std::vector<std::int16_t>& scaledOutput);

// activation x (maximum - minimum) / 10000 + minimum, rounded to single precision once. It lies
// between the two ends, so it is finite for finite ends.
float descaleOutput(std::int16_t activation, float minimum, float maximum);

// The answers of one record in worksheet units (O values): feedForward, then descaleOutput for
// each output; false when feedForward fails.
bool answersOf(const NetworkFile& network, std::span<const std::int16_t> scaledInput,
               std::vector<std::int16_t>& middleActivation, std::vector<std::int16_t>& scaledOutput,
               std::vector<float>& answers);

}  // namespace use
