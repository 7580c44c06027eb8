/*
 * Compares the engine's exponential functions bit by bit, the plain one with std::exp and the two
 * variants with the plain one. All tests share the inputs of sampleInputs, count the values that
 * differ, print the first ten and expect none.
 */
#include "demo/engine/exponential.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace demo {
namespace {

// Comparing bits tells 0.0 from -0.0, which == does not, and lets a NaN match an identical NaN.
std::uint32_t bitsOf(float x) { return std::bit_cast<std::uint32_t>(x); }

// The inputs of the check: a stride through all 2^32 floats (every sign, exponent and many
// mantissas) and the edges where the method changes, each with its neighbours.
std::vector<float> sampleInputs() {
    std::vector<float> inputs;
    // The counter has 64 bits because a 32-bit one would wrap before reaching 2^32 and never end
    // the loop. The stride gives about a million inputs.
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4099)
        inputs.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
    const float edges[] = {0.0f,
                           -0.0f,
                           88.0f,
                           -88.0f,
                           0x1.62e42ep6f,
                           -0x1.9fe368p6f,
                           -0x1.9d1d9ep6f,
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::lowest()};
    // The steps are taken on the bits, not the value. For 0.0f, step -1 wraps to 0xFFFFFFFF, which
    // is a NaN and is tested like the rest.
    for (float edge : edges)
        for (int step = -3; step <= 3; ++step)
            inputs.push_back(std::bit_cast<float>(bitsOf(edge) + step));
    while (inputs.size() % 8 != 0) inputs.push_back(1.0f);
    return inputs;
}

TEST(Exponential, IsTheLibrarysExpfBitForBit) {
    int differ = 0;
    for (float x : sampleInputs()) {
        // The count goes up only on a mismatch, since && skips it otherwise.
        if (bitsOf(exponential(x)) != bitsOf(std::exp(x)) && ++differ <= 10)
            ADD_FAILURE() << std::hexfloat << x << ": " << exponential(x) << " against "
                          << std::exp(x);
    }
    EXPECT_EQ(differ, 0);
}

// demo_exponential_check compares them over every float.
TEST(Exponential, WithoutFusedMultiplyAddsGivesTheSameBits) {
    int differ = 0;
    for (float x : sampleInputs()) {
        if (bitsOf(exponentialUnfused(x)) != bitsOf(exponential(x)) && ++differ <= 10)
            ADD_FAILURE() << std::hexfloat << x << ": " << exponentialUnfused(x) << " against "
                          << exponential(x);
    }
    EXPECT_EQ(differ, 0);
}

#if defined(__x86_64__)

__attribute__((target("avx2,fma"))) int lanesThatDiffer(const std::vector<float>& inputs) {
    int differ = 0;
    // Loads eight floats at a time with no remainder step, so it relies on sampleInputs padding
    // its list to a multiple of eight.
    for (std::size_t n = 0; n < inputs.size(); n += 8) {
        float lanes[8];
        _mm256_storeu_ps(lanes, exponentialLanes(_mm256_loadu_ps(&inputs[n])));
        for (int lane = 0; lane < 8; ++lane) {
            const float x = inputs[n + lane];
            if (bitsOf(lanes[lane]) != bitsOf(exponential(x)) && ++differ <= 10)
                ADD_FAILURE() << std::hexfloat << x << ": " << lanes[lane] << " against "
                              << exponential(x);
        }
    }
    return differ;
}

TEST(Exponential, EightLanesGiveTheBitsOfOne) {
    // The processor is asked first, because running lanesThatDiffer without AVX2 and FMA would
    // stop the program with an illegal instruction.
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        GTEST_SKIP() << "no AVX2 and FMA";
    EXPECT_EQ(lanesThatDiffer(sampleInputs()), 0);
}

#endif

}  // namespace
}  // namespace demo
