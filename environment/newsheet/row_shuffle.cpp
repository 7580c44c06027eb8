/*
 * Starts from the numbers in order and swaps from the back, drawing each partner from one 64-bit
 * state that the loop passes along.
 */
#include "environment/newsheet/row_shuffle.h"

#include <numeric>
#include <utility>

namespace environment {
namespace {

std::uint64_t nextSplitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

}  // namespace

std::vector<std::size_t> shuffledOrder(std::size_t count, std::uint64_t seed) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::uint64_t state = seed;
    // Each draw picks among the first i places, i - 1 itself included; counts 0 and 1 draw
    // nothing.
    for (std::size_t i = count; i > 1; --i) {
        // The modulo's bias is below 2^-50 for any table a worksheet holds.
        const std::size_t j = static_cast<std::size_t>(nextSplitMix(state) % i);
        std::swap(order[i - 1], order[j]);
    }
    return order;
}

}  // namespace environment
