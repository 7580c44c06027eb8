#include "environment/network/activation.h"

#include "use/feed_forward.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Compares a whole list in one call, so that batches and their remainders are crossed too.
void expectAsUse(const std::vector<std::int32_t>& sums) {
    std::vector<std::int16_t> activations(sums.size());
    environment::activationsOf(sums, activations);
    for (std::size_t n = 0; n < sums.size(); ++n)
        ASSERT_EQ(activations[n], use::activationOf(sums[n])) << "sum " << sums[n];
}

TEST(Activation, EqualsUsesOwnOverTheWholeRangeOfSums) {
    std::vector<std::int32_t> sums;
    for (std::int64_t s = std::numeric_limits<std::int32_t>::min();
         s <= std::numeric_limits<std::int32_t>::max(); s += 4099)
        sums.push_back(static_cast<std::int32_t>(s));
    sums.push_back(std::numeric_limits<std::int32_t>::max());
    expectAsUse(sums);
}

TEST(Activation, EqualsUsesOwnWhereItChangesFastest) {
    // Around 0 the activation climbs by one every 4000 or so.
    std::vector<std::int32_t> sums;
    for (std::int32_t s = -3'000'000; s <= 3'000'000; s += 7) sums.push_back(s);
    expectAsUse(sums);
}

TEST(Activation, EqualsUsesOwnAtEveryStepOfTheActivation) {
    // The sums where USE's activation steps up, found by bisection, and their neighbours: the
    // values that lie nearest a half.
    std::vector<std::int32_t> sums;
    std::int32_t low = -100'000'000;
    for (std::int16_t target = use::activationOf(low) + 1; target <= 10000; target += 37) {
        std::int32_t a = low, b = 100'000'000;
        while (b - a > 1) {
            const std::int32_t middle = a + (b - a) / 2;
            (use::activationOf(middle) >= target ? b : a) = middle;
        }
        for (std::int32_t s = b - 2; s <= b + 2; ++s) sums.push_back(s);
        low = b;
    }
    expectAsUse(sums);
}

}  // namespace
