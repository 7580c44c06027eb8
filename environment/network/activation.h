// USE's activation of a weighted sum (use::activationOf), bit for bit, without a call of the C
// library's exp for all but a vanishing few sums: training needs it for every neuron of every
// record twice a cycle, a layer at a time.
#pragma once

#include <cstdint>
#include <span>

namespace environment {

// activations[n] = 10000 / (1 + e^(-sums[n] / 10,000,000)) rounded halves to even, exactly as
// use::activationOf(sums[n]); both spans have the same length.
void activationsOf(std::span<const std::int32_t> sums, std::span<std::int16_t> activations);

}  // namespace environment
