// Training's rounding of master weights into stored weights and terms, worked out without a
// division so that a vector of them is rounded at once: the same numbers as llround and integer
// division.
#include "environment/network/training_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace environment::training_steps;

TEST(WeightRounding, StoredWeightIsTheNearestWholeHalvesAwayFromZero) {
    const double below = std::nextafter(0.5, 0.0);
    for (const double master : {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                below,
                                -below,
                                1.5,
                                -1.5,
                                2.5,
                                -2.5,
                                7.49999,
                                -7.50001,
                                std::nextafter(1.5, 2.0),
                                std::nextafter(-2.5, 0.0),
                                1073741823.5,
                                -1073741823.5,
                                1073741824.0 - below,
                                2147483646.5,
                                -2147483647.5,
                                1999999999.4999998,
                                -1999999999.5000002,
                                123456789.25,
                                -123456789.75}) {
        EXPECT_EQ(storedWeight(master), std::llround(master)) << master;
    }
}

// The products that come nearest the next whole number are those of the multiples of 10000 and
// the numbers just below them, largest at the ends of the 32-bit range.
TEST(WeightRounding, TermIsTheStoredWeightDividedAsIntegersDivide) {
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    for (std::int64_t multiple = 0; multiple <= kLargest; multiple += use::kWeightDivisor) {
        for (const std::int64_t offset : {0, 1, use::kWeightDivisor - 1}) {
            if (multiple + offset > kLargest) continue;
            for (const std::int64_t sign : {1, -1}) {
                const auto stored = static_cast<std::int32_t>(sign * (multiple + offset));
                ASSERT_EQ(termOf(stored), stored / use::kWeightDivisor) << stored;
            }
        }
    }
    EXPECT_EQ(termOf(std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::min() / use::kWeightDivisor);
}

}  // namespace
