// The order newsheet puts a data set's rows in: a shuffle drawn from a seed by a generator of
// our own (SplitMix64), so that one seed gives the same order on every machine and compiler.
#pragma once

#include <cstdint>
#include <vector>

namespace environment {

// The numbers 0 .. count - 1 in the order the seed draws (Fisher-Yates).
std::vector<std::size_t> shuffledOrder(std::size_t count, std::uint64_t seed);

}  // namespace environment
