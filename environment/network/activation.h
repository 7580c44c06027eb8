// USE's activation of a weighted sum (use::activationOf), bit for bit, without a call of the C
// library's exp for all but a vanishing few sums: training needs it for every neuron of every
// record twice a cycle, and works it out a layer at a time. Inline, so that training's loops,
// compiled for the machine's instruction set, take it in.
#pragma once

#include "use/feed_forward.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>

namespace environment {
namespace activation {

// e^z as 2^(k / 128) x e^r with |r| <= ln 2 / 256: 2^(k / 128) from a table and a power of two,
// e^r from its series to r^4. For the |z| <= 215 that 32-bit sums give, its relative error stays
// below 2e-13 (the reduction of z, the table's roundings, the series cut off after r^4).
inline constexpr int kTableBits = 7;
inline constexpr int kTableSize = 1 << kTableBits;
inline constexpr double kLn2 = 0.693147180559945309417;
inline constexpr double kStepsPerUnit = kTableSize / kLn2;
inline constexpr double kUnitsPerStep = kLn2 / kTableSize;
inline constexpr double kRoundingShift =
    0x1.8p52;  // adding and taking it away rounds to an integer

inline const std::array<double, kTableSize> kTwoToTheStep = [] {
    std::array<double, kTableSize> powers{};
    for (int j = 0; j < kTableSize; ++j) powers[j] = std::exp2(static_cast<double>(j) / kTableSize);
    return powers;
}();

inline double exponential(double z) {
    const double steps = (z * kStepsPerUnit + kRoundingShift) - kRoundingShift;
    const double r = z - steps * kUnitsPerStep;
    const double r2 = r * r;
    const double series = (1.0 + r) + r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * (1.0 / 24));
    const auto k = static_cast<std::int32_t>(steps);
    const auto exponentBits =
        static_cast<std::uint64_t>(static_cast<std::int64_t>((k >> kTableBits) + 1023)) << 52;
    // The power of two scales exactly, so it may meet the table first, off the series' path.
    return (std::bit_cast<double>(exponentBits) * kTwoToTheStep[k & (kTableSize - 1)]) * series;
}

// The value below differs from the C library's by less than 1e-9 (at most 2500 times the gap of
// the two exponentials' logarithms, plus the roundings of the division): only a value this close
// to a half could round the other way, and it is left to the C library.
inline constexpr double kUndecidedMargin = 1e-6;
inline constexpr std::size_t kBatch = 64;

// The activations of up to kBatch sums, rounded; true when a value lay too near a half to say.
// `count` may be a std::integral_constant, so that a short layer's loops have a fixed length.
template <typename Count>
inline bool batchOf(const std::int32_t* sums, std::int16_t* activations, Count count) {
    std::array<double, kBatch> values;
    for (std::size_t n = 0; n < count; ++n)
        values[n] = use::kFullActivation / (1.0 + exponential(sums[n] * -1e-7));
    // Adding kRoundingShift leaves the nearest whole number in the low bits; a value that lies
    // within the margin of a half, whichever way it went, is undecided.
    bool undecided = false;
    for (std::size_t n = 0; n < count; ++n) {
        const double shifted = values[n] + kRoundingShift;
        activations[n] = static_cast<std::int16_t>(std::bit_cast<std::uint64_t>(shifted));
        undecided |= std::fabs(values[n] - (shifted - kRoundingShift)) > 0.5 - kUndecidedMargin;
    }
    return undecided;
}

// batchOf, with the C library deciding the values it cannot.
template <typename Count>
inline void exactBatchOf(const std::int32_t* sums, std::int16_t* activations, Count count) {
    if (!batchOf(sums, activations, count)) return;
    for (std::size_t n = 0; n < count; ++n) activations[n] = use::activationOf(sums[n]);
}

}  // namespace activation

// activations[n] = 10000 / (1 + e^(-sums[n] / 10,000,000)) rounded halves to even, exactly as
// use::activationOf(sums[n]); both spans have the same length.
inline void activationsOf(std::span<const std::int32_t> sums, std::span<std::int16_t> activations) {
    assert(sums.size() == activations.size());
    for (std::size_t start = 0; start < sums.size(); start += activation::kBatch)
        activation::exactBatchOf(sums.data() + start, activations.data() + start,
                                 std::min(activation::kBatch, sums.size() - start));
}

}  // namespace environment
