// The network's arithmetic exactly as USE does it: field values scaled into the 0..10000
// activation range, a feed-forward in 32-bit integers with weights truncated to 1/1000, and
// the answers scaled back into field units.
#pragma once

#include "environment/network/network_data.h"

#include <cstdint>
#include <span>

namespace environment {

// The activation of a value of a field whose range is [minimum, maximum]: clamped into the range,
// then 10000 x the single-precision fraction, rounded half to even.
std::int16_t scaleValue(float value, float minimum, float maximum);

// A value of the field for the activation: activation x (maximum - minimum) / 10000 + minimum.
float descaleValue(int activation, float minimum, float maximum);

// 10000 / (1 + e^(-sum / 10,000,000)) rounded half to even: the activation for a neuron's sum.
std::int16_t activationFor(std::int32_t sum);

// The activations of one record: `inputs` holds I values (the bias is added here); `middle`
// receives H + 1 values (the bias neuron last, 10000) and `outputs` O values.
void feedForward(const NetworkFile& network, std::span<const std::int16_t> inputs, std::span<std::int16_t> middle,
                 std::span<std::int16_t> outputs);

}  // namespace environment
