// The weights after many pattern steps, hashed: any change to the arithmetic that moves one bit of
// one weight in a long training shows here.
#include "demo/engine/network.h"

#include "console/console.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

namespace demo {
namespace {

// FNV-1a over the bits of every weight, then the count of steps made (short of the planned count
// when a step failed).
std::uint64_t weightHash(const NetworkState& s, long steps) {
    std::uint64_t hash = 0xcbf29ce484222325;
    auto add = [&hash](std::uint32_t word) {
        for (int byte = 0; byte < 4; ++byte)
            hash = (hash ^ ((word >> (8 * byte)) & 0xff)) * 0x100000001b3;
    };
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m)
            add(std::bit_cast<std::uint32_t>(s.inputLayerWeight[i][m]));
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o)
            add(std::bit_cast<std::uint32_t>(s.outputLayerWeight[m][o]));
    add(static_cast<std::uint32_t>(steps));
    return hash;
}

// Weights uniform in [-range, range) from a fixed generator (its raw output, so that the values do
// not depend on the standard library).
void drawWeights(NetworkState& s, unsigned seed, float range) {
    std::mt19937 generator(seed);
    auto draw = [&] {
        return (static_cast<float>(generator() >> 8) * 0x1p-24f * 2.0f - 1.0f) * range;
    };
    for (int i = 1; i <= kInputs; ++i)
        for (int m = 1; m <= kMiddle; ++m) s.inputLayerWeight[i][m] = draw();
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o) s.outputLayerWeight[m][o] = draw();
}

TEST(TrainingIdentity, WeightsAfterManyStepsAreTheSameBits) {
    struct Case {
        unsigned seed;  // 0: the standard weights
        float range;
        long steps;
        std::uint64_t hash;
    };
    // Sets 5 and 6 drift into sums past the single-precision exponential's bound.
    const Case cases[] = {
        {0, 0.0f, 2000000, 0x770890c70e418aa6}, {1, 1.0f, 300000, 0xad9d0764d97c22c4},
        {2, 1.0f, 300000, 0xab689151906cc704},  {3, 1.0f, 300000, 0x7607266ab59fc38b},
        {4, 4.0f, 300000, 0x49b3832f1449a906},  {5, 4.0f, 300000, 0x8cc3ab6ea587e139},
        {6, 16.0f, 100000, 0x9ef736b76e050f42}, {7, 16.0f, 100000, 0x8e260a356dab46b8},
    };
    const StepInstructions chosen = stepInstructions();
    for (StepInstructions instructions : {StepInstructions::Baseline, StepInstructions::Avx2Fma}) {
        SCOPED_TRACE(instructions == StepInstructions::Baseline ? "baseline" : "AVX2 and FMA");
        if (!useStepInstructions(instructions)) continue;  // not on this machine
        for (const Case& c : cases) {
            SCOPED_TRACE(c.seed);
            NetworkState s;
            loadPatternTable(s);
            if (c.seed == 0)
                setStandardWeights(s);
            else
                drawWeights(s, c.seed, c.range);
            long steps = 0;
            try {
                for (; steps < c.steps; ++steps)
                    patternStep(s, static_cast<int>(steps % kPatterns) + 1);
            } catch (const console::Failure&) {
            }
            EXPECT_EQ(weightHash(s, steps), c.hash) << std::hex << "0x" << weightHash(s, steps)
                                                    << " after " << std::dec << steps << " steps";
        }
    }
    useStepInstructions(chosen);
}

}  // namespace
}  // namespace demo
