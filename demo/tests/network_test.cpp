/*
 * Checks the network's arithmetic directly on a NetworkState, against values worked out by hand
 * and against the plain reference rules. The usual path is to load the pattern table, set weights,
 * run feedForward for one pattern and then adjustWeights, which needs the transfer values and
 * errors the forward pass has just stored. Arrays count from 1 and slot 0 is a filler; input 4 and
 * middle neuron 6 are the bias units and hold 1. Most comparisons are exact, because the faster
 * ways of computing a step must give the same bits as the plain one. The choice of step
 * instructions is shared by the whole process, so tests that change it put it back.
 */
#include "demo/engine/network.h"
#include "demo/tests/plain_pattern_step.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace demo {
namespace {

NetworkState withPatterns() {
    NetworkState s;
    loadPatternTable(s);
    return s;
}

TEST(PatternTable, EachPatternHasItsColoursAndItsOwnOutput) {
    const NetworkState s = withPatterns();
    // The columns after the filler are blue, red and yellow, and row 0 is a filler too. Pattern 5,
    // {0, 1, 0, 1}, is therefore blue with yellow.
    const float inputs[kPatterns + 1][kColours + 1] = {
        {},           {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 1, 0},
        {0, 1, 0, 1}, {0, 0, 1, 1}, {0, 1, 1, 1}};  // pattern 7's record names red before blue
    for (int p = 1; p <= kPatterns; ++p) {
        for (int c = 1; c <= kColours; ++c)
            EXPECT_EQ(s.patternInput[p][c], inputs[p][c]) << p << "," << c;
        // Each pattern has one output of its own: for pattern 4 the target is 1 at output 4 and 0
        // at the other six.
        for (int o = 1; o <= kOutputs; ++o)
            EXPECT_EQ(s.patternTarget[p][o], o == p ? 1.0f : 0.0f) << p << "," << o;
    }
}

TEST(Arithmetic, AllWeightsZero) {
    NetworkState s = withPatterns();
    const int p = 5;  // blue and yellow
    feedForward(s, p);
    // With zero weights every sum is 0 and the transfer is 1 / (e^0 + 1) = 0.5 exactly. The errors
    // follow from it: 1 - 0.5 for the pattern's own output, 0 - 0.5 for the others.
    for (int m = 1; m <= kMiddle; ++m) EXPECT_EQ(s.middleTransfer[m], 0.5f);
    EXPECT_EQ(s.middleTransfer[6], 1.0f);
    for (int o = 1; o <= kOutputs; ++o) {
        EXPECT_EQ(s.outputTransfer[o], 0.5f);
        EXPECT_EQ(s.outputError[o], o == p ? 0.5f : -0.5f);
    }
    adjustWeights(s);
    for (int o = 1; o <= kOutputs; ++o) {
        const float sign = o == p ? 1.0f : -1.0f;
        // The change is (1 - 0.5) * 4 * 0.5 * 0.5 * 0.5 = 0.25, with the sign of the error. The
        // bias neuron holds 1 where the others hold 0.5, so its change is twice that.
        for (int m = 1; m <= kMiddle; ++m) EXPECT_EQ(s.outputLayerChange[m][o], sign * 0.25f);
        EXPECT_EQ(s.outputLayerChange[6][o], sign * 0.5f);
        EXPECT_EQ(s.outputLayerWeight[6][o], sign * 0.5f);
    }
    for (int m = 1; m <= kMiddle; ++m) {
        // One output adds 0.25 and six take 0.25 away, which leaves -1.25; times 0.5714286 that is
        // -0.7142857. The factor is no exact binary fraction, hence the tolerance.
        EXPECT_NEAR(s.sumWeights[m], -0.7142857f, 1e-7f);
        for (int i = 1; i <= kInputs; ++i) {
            // Pattern 5 feeds blue, yellow and the bias. Their change is 0.5 * -0.7142857 * 1 *
            // 0.5 = -0.1785714, while red, with input 0, must not move its weights at all.
            const bool present = i == 1 || i == 3 || i == 4;
            if (present)
                EXPECT_NEAR(s.inputLayerChange[i][m], -0.1785714f, 1e-7f) << i << "," << m;
            else
                EXPECT_EQ(s.inputLayerChange[i][m], 0.0f) << i << "," << m;
            EXPECT_EQ(s.inputLayerWeight[i][m], s.inputLayerChange[i][m]);
        }
    }
}

TEST(Arithmetic, StandardWeightsScaleOnlyTheOutputLayer) {
    NetworkState s = withPatterns();
    setStandardWeights(s);
    EXPECT_EQ(s.outputLayerWeight[1][1], 5.8008947f);
    // The output layer holds the table's values times 1.3, whereas the input layer checked next
    // holds them as they are.
    EXPECT_EQ(s.outputLayerWeight[6][7], -1.141041f * 1.3f);
    EXPECT_EQ(s.inputLayerWeight[1][1], -0.2792767f);
    EXPECT_EQ(s.inputLayerWeight[4][5], 0.7313215f);

    feedForward(s, 1);
    const float inputs[] = {0, 1, 0, 0, 1};
    for (int i = 1; i <= kInputs; ++i) EXPECT_EQ(s.inputTransfer[i], inputs[i]);
    EXPECT_EQ(s.middleTransfer[6], 1.0f);
    EXPECT_EQ(s.outputError[1], 1.0f - s.outputTransfer[1]);
    // The targets of these outputs are 0, so the error is just the negated transfer value.
    for (int o = 2; o <= kOutputs; ++o) EXPECT_EQ(s.outputError[o], -s.outputTransfer[o]);
    // Middle neuron 1 sums blue and the bias in that order.
    EXPECT_EQ(s.middleVectorSum[1], 0.421998f + -0.2792767f);
}

TEST(Arithmetic, TheTrainedNetworkIsRight) {
    // The standard weights answer every pattern correctly.
    NetworkState s = withPatterns();
    setStandardWeights(s);
    for (int p = 1; p <= kPatterns; ++p) {
        feedForward(s, p);
        // Output p belongs to pattern p, so a right answer is the winning output's own number.
        EXPECT_EQ(winningOutput(s.outputTransfer), p);
    }
}

TEST(Arithmetic, ThePatternStepIsExactlyTheRulesNeuronByNeuron) {
    struct Way {
        StepInstructions instructions;
        bool onePass;  // patternStep, not feedForward and adjustWeights
    };
    // Remembered so that the tests after this one run with the instructions chosen at the start.
    const StepInstructions chosen = stepInstructions();
    for (const Way& way :
         {Way{StepInstructions::Baseline, false}, Way{StepInstructions::Baseline, true},
          Way{StepInstructions::Avx2Fma, false}, Way{StepInstructions::Avx2Fma, true}}) {
        SCOPED_TRACE(std::string(way.instructions == StepInstructions::Baseline ? "baseline"
                                                                                : "AVX2 and FMA") +
                     (way.onePass ? ", one pass" : ", two steps"));
        // A false result means this processor lacks the instructions, and the case is skipped
        // rather than failed.
        if (!useStepInstructions(way.instructions)) continue;  // not on this machine
        NetworkState fast = withPatterns();
        // Neighbouring weights differ in both directions, for example 0.4 - 0.35 = 0.05 for input
        // 4 and middle neuron 5, so that mixed-up indices change the results.
        for (int i = 1; i <= kInputs; ++i)
            for (int m = 1; m <= kMiddle; ++m) fast.inputLayerWeight[i][m] = 0.1f * i - 0.07f * m;
        for (int m = 1; m <= kMiddleWithBias; ++m)
            for (int o = 1; o <= kOutputs; ++o)
                fast.outputLayerWeight[m][o] = 0.05f * m - 0.03f * o;
        // Copied only after the weights are set: both networks must start from identical bits, or
        // the first comparison would fail.
        NetworkState reference = fast;
        for (int n = 0; n < 20000; ++n) {
            // Goes round the patterns 1 to 7: step 0 takes pattern 1, step 6 pattern 7 and step 7
            // pattern 1 again.
            const int p = n % kPatterns + 1;
            if (way.onePass) {
                patternStep(fast, p);
            } else {
                feedForward(fast, p);
                adjustWeights(fast);
            }
            plainPatternStep(reference, p);
            // Exact equality in every array after every step. Each step works on the weights the
            // last one left, so a difference in a single bit would spread; stopping at the first
            // shows the step where it arose.
            ASSERT_EQ(fast.inputTransfer, reference.inputTransfer) << "step " << n;
            ASSERT_EQ(fast.outputTransfer, reference.outputTransfer) << "step " << n;
            ASSERT_EQ(fast.outputError, reference.outputError) << "step " << n;
            ASSERT_EQ(fast.middleVectorSum, reference.middleVectorSum) << "step " << n;
            ASSERT_EQ(fast.middleTransfer, reference.middleTransfer) << "step " << n;
            ASSERT_EQ(fast.outputVectorSum, reference.outputVectorSum) << "step " << n;
            ASSERT_EQ(fast.sumWeights, reference.sumWeights) << "step " << n;
            ASSERT_EQ(fast.inputLayerChange, reference.inputLayerChange) << "step " << n;
            ASSERT_EQ(fast.outputLayerChange, reference.outputLayerChange) << "step " << n;
            ASSERT_EQ(fast.inputLayerWeight, reference.inputLayerWeight) << "step " << n;
            ASSERT_EQ(fast.outputLayerWeight, reference.outputLayerWeight) << "step " << n;
        }
    }
    useStepInstructions(chosen);
}

// A sum starts from +0, so terms that are all -0 add up to +0, not -0: the bits the stored sums
// keep.
TEST(Arithmetic, ASumOfNegativeZerosIsPositiveZero) {
    const StepInstructions chosen = stepInstructions();
    for (StepInstructions instructions : {StepInstructions::Baseline, StepInstructions::Avx2Fma}) {
        SCOPED_TRACE(instructions == StepInstructions::Baseline ? "baseline" : "AVX2 and FMA");
        if (!useStepInstructions(instructions)) continue;  // not on this machine
        NetworkState s = withPatterns();
        setStandardWeights(s);
        // Pattern 1 is blue alone: blue and the bias input times -0, red and yellow 0 times -1.
        s.inputLayerWeight[1][2] = s.inputLayerWeight[4][2] = -0.0f;
        s.inputLayerWeight[2][2] = s.inputLayerWeight[3][2] = -1.0f;
        // The transfer values of the middle layer are positive, so each of the six products for
        // output 3 is -0 as well.
        for (int m = 1; m <= kMiddleWithBias; ++m) s.outputLayerWeight[m][3] = -0.0f;
        feedForward(s, 1);
        // The sign bit is tested because -0 and +0 compare equal, and the transfer value is 0.5
        // for either.
        EXPECT_FALSE(std::signbit(s.middleVectorSum[2]));
        EXPECT_FALSE(std::signbit(s.outputVectorSum[3]));
        EXPECT_EQ(s.middleTransfer[2], 0.5f);
        EXPECT_EQ(s.outputTransfer[3], 0.5f);
    }
    useStepInstructions(chosen);
}

TEST(Arithmetic, WinningOutputGoesToTheHigherOfEqualValues) {
    struct Case {
        Vec<kOutputs> values;
        int answer;
    };
    // Slot 0 is a filler. Equal values go to the higher number, next to each other or not: 0.9 at
    // outputs 2 and 4 gives 4. A later value that is merely close does not win: 0.95 at output 3
    // beats 0.9 at output 4.
    const Case cases[] = {
        {{0, .5f, .5f, .5f, .5f, .5f, .5f, .5f}, 7},  {{0, .9f, .9f, .1f, .1f, .1f, .1f, .1f}, 2},
        {{0, .1f, .2f, .95f, .9f, .1f, .1f, .1f}, 3}, {{0, .1f, .9f, .2f, .9f, .3f, .1f, .1f}, 4},
        {{0, .9f, .1f, .1f, .1f, .1f, .1f, .1f}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(winningOutput(c.values), c.answer);
}

// Where the single-precision exponential overflows, the neuron is worked out in double precision;
// only past double's range (or for a NaN) is it a failure.
TEST(Arithmetic, AnExponentialBeyondDoublePrecisionIsAFailureNotAValue) {
    EXPECT_EQ(transfer(200.0f), 1.0f);
    EXPECT_EQ(transfer(0.0f), 0.5f);
    // e^80 is about 5.5e34 and still fits single precision. e^100, about 2.7e43, does not, but
    // worked out in double the quotient of about 3.7e-44 remains a tiny positive float. At -700
    // the double still holds e^700, and the quotient rounds to 0 as a float. At -710 even the
    // double overflows.
    EXPECT_GT(transfer(-80.0f), 0.0f);
    EXPECT_GT(transfer(-100.0f), 0.0f);
    EXPECT_EQ(transfer(-700.0f), 0.0f);
    for (float sum : {-710.0f, -1000.0f, std::nanf("")}) {
        SCOPED_TRACE(sum);
        // Written out instead of EXPECT_THROW because the kind of the failure is checked too.
        try {
            transfer(sum);
            FAIL() << "no failure";
        } catch (const console::Failure& failure) {
            EXPECT_EQ(failure.kind, console::FailureKind::Arithmetic);
        }
    }
    NetworkState s = withPatterns();
    // The other weights are 0, so output 3 sums to exactly -1000 through the bias neuron, and the
    // failure must come out of the whole forward pass.
    s.outputLayerWeight[6][3] = -1000.0f;
    EXPECT_THROW(feedForward(s, 1), console::Failure);
}

// The neuron of a vector sum past the single-precision exponential's bound, in double precision.
float inDouble(float vectorSum) {
    return static_cast<float>(1.0 / (std::exp(-static_cast<double>(vectorSum)) + 1.0));
}

// A middle neuron with a strong negative bias weight, or an output neuron fed by its bias weight
// alone.
struct PastTheBound {
    bool middleLayer;
    int neuron;
    float biasWeight;
};

NetworkState networkPastTheBound(const PastTheBound& c) {
    NetworkState s = withPatterns();
    setStandardWeights(s);
    if (c.middleLayer) {
        // Input 4 is always 1, so this weight goes into the neuron's sum unchanged for every
        // pattern; the colours only add their standard weights to it.
        s.inputLayerWeight[4][c.neuron] = c.biasWeight;
    } else {
        // With the five ordinary middle neurons cut off, the sum is the bias weight itself,
        // whatever the pattern.
        for (int m = 1; m <= kMiddle; ++m) s.outputLayerWeight[m][c.neuron] = 0.0f;
        s.outputLayerWeight[6][c.neuron] = c.biasWeight;
    }
    return s;
}

TEST(Arithmetic, ASumPastTheSinglePrecisionBoundTrainsOnInDoublePrecision) {
    const PastTheBound cases[] = {
        {true, 3, -100.0f}, {false, 5, -95.0f}, {false, 2, -104.0f}, {false, 7, -400.0f}};
    for (const PastTheBound& c : cases) {
        SCOPED_TRACE((c.middleLayer ? "middle " : "output ") + std::to_string(c.neuron));
        NetworkState s = networkPastTheBound(c);
        // A hundred rounds of the seven patterns. Every change of a weight leading into the chosen
        // neuron has that neuron's transfer value as a factor, which at a sum of -95 is about
        // 5.5e-42, so the sum stays past the bound although training goes on.
        for (int n = 0; n < 700; ++n) {
            const int p = n % kPatterns + 1;
            // Taken afresh from the current weights each time, so only this one forward pass is
            // compared and not a history of steps.
            NetworkState reference = s;
            plainForward(reference, p);
            ASSERT_NO_THROW(feedForward(s, p)) << "step " << n;
            const float sum =
                c.middleLayer ? s.middleVectorSum[c.neuron] : s.outputVectorSum[c.neuron];
            const float value =
                c.middleLayer ? s.middleTransfer[c.neuron] : s.outputTransfer[c.neuron];
            // Guards the test itself: single precision ends near e^88.7, so a sum that had drifted
            // back above that would no longer reach the double-precision path.
            ASSERT_LT(sum, -88.8f) << "step " << n;
            ASSERT_EQ(value, inDouble(sum)) << "step " << n;
            if (!c.middleLayer) {
                // The other outputs are those of single precision.
                for (int o = 1; o <= kOutputs; ++o) {
                    // The chosen neuron is left out because the reference has no double-precision
                    // path and gives it 0 where the exponential overflows.
                    if (o == c.neuron) continue;
                    ASSERT_EQ(s.outputTransfer[o], reference.outputTransfer[o]) << o;
                }
                ASSERT_EQ(s.outputError[c.neuron], s.patternTarget[p][c.neuron] - value);
            }
            adjustWeights(s);
        }
    }
}

// A failing exponential stops the forward pass where the rules stop it: every neuron before the
// failing one holds this step's values, the failing one its vector sum, the rest what they held.
TEST(Arithmetic, AnOverflowLeavesTheNeuronsBeforeItStored) {
    struct Case {
        const char* weight;
        float* (*at)(NetworkState&);
        float value;
        bool middleLayer;
        int failing;
    };
    const Case cases[] = {
        {"inputLayerWeight[4][3]", [](NetworkState& s) { return &s.inputLayerWeight[4][3]; },
         -1000.0f, true, 3},
        {"outputLayerWeight[6][5]", [](NetworkState& s) { return &s.outputLayerWeight[6][5]; },
         -1000.0f, false, 5},
    };
    const float before = 7.0f;  // a value no neuron computes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        NetworkState s = withPatterns();
        setStandardWeights(s);
        *c.at(s) = c.value;
        // The reference has the same extreme weight but no overflow check, so it runs to the end
        // and supplies the sums to compare with.
        NetworkState reference = s;
        plainForward(reference, 1);
        s.middleVectorSum.fill(before);
        s.middleTransfer.fill(before);
        s.outputVectorSum.fill(before);
        s.outputTransfer.fill(before);
        s.outputError.fill(before);
        EXPECT_THROW(feedForward(s, 1), console::Failure);

        // A failure in middle neuron 3 leaves neurons 1 and 2 complete and no output touched. A
        // failure in output 5 leaves all five middle neurons and outputs 1 to 4 complete.
        const int storedMiddle = c.middleLayer ? c.failing - 1 : kMiddle;
        const int storedOutputs = c.middleLayer ? 0 : c.failing - 1;
        for (int m = 1; m <= kMiddle; ++m) {
            SCOPED_TRACE(m);
            // The sum is stored before the exponential is tried, so the failing neuron has a new
            // sum but still its old transfer value.
            const bool sumStored = m <= storedMiddle || (c.middleLayer && m == c.failing);
            EXPECT_EQ(s.middleVectorSum[m], sumStored ? reference.middleVectorSum[m] : before);
            EXPECT_EQ(s.middleTransfer[m],
                      m <= storedMiddle ? transfer(reference.middleVectorSum[m]) : before);
        }
        for (int o = 1; o <= kOutputs; ++o) {
            SCOPED_TRACE(o);
            const bool sumStored = o <= storedOutputs || (!c.middleLayer && o == c.failing);
            EXPECT_EQ(s.outputVectorSum[o], sumStored ? reference.outputVectorSum[o] : before);
            const float value =
                o <= storedOutputs ? transfer(reference.outputVectorSum[o]) : before;
            EXPECT_EQ(s.outputTransfer[o], value);
            EXPECT_EQ(s.outputError[o],
                      o <= storedOutputs ? s.patternTarget[1][o] - value : before);
        }
    }
}

TEST(Arithmetic, PriorWeightsAreThoseOfTheLastForwardPass) {
    NetworkState s = withPatterns();
    setStandardWeights(s);
    feedForward(s, 4);
    const Vec<kOutputs> before = s.outputTransfer;
    adjustWeights(s);
    const NetworkState after = s;
    // Blue and red without yellow is pattern 4, the one just trained. Taking the last changes back
    // off the weights gives the earlier outputs only up to rounding, hence the tolerant
    // comparison.
    const Vec<kOutputs> prior = evaluateWithPriorWeights(s, 1, 1, 0);
    for (int o = 1; o <= kOutputs; ++o) EXPECT_FLOAT_EQ(prior[o], before[o]);
    // The evaluation returns its outputs and must leave the network as it was, both transfer
    // values and weights.
    EXPECT_EQ(s.outputTransfer, after.outputTransfer);
    EXPECT_EQ(s.inputLayerWeight, after.inputLayerWeight);

    clearWeightChanges(s);
    EXPECT_EQ(s.sumWeights, after.sumWeights);  // left as it was
    feedForward(s, 4);
    // With no changes left to take back, the prior weights are the current ones, and the outputs
    // agree exactly.
    const Vec<kOutputs> current = evaluateWithPriorWeights(s, 1, 1, 0);
    EXPECT_EQ(current, s.outputTransfer);
}

TEST(Arithmetic, RandomWeightsFollowTheClock) {
    console::headless::reset(12345.0);
    NetworkState a = withPatterns();
    randomizeWeights(a);
    // The clock goes back to the same value, so the second draw must repeat the first.
    console::headless::reset(12345.0);
    NetworkState b = withPatterns();
    randomizeWeights(b);
    EXPECT_EQ(a.inputLayerWeight, b.inputLayerWeight);
    EXPECT_EQ(a.outputLayerWeight, b.outputLayerWeight);
    bool varied = false;
    for (int m = 1; m <= kMiddleWithBias; ++m)
        for (int o = 1; o <= kOutputs; ++o) {
            EXPECT_GE(a.outputLayerWeight[m][o], -1.0f);
            EXPECT_LT(a.outputLayerWeight[m][o], 1.0f);
            // Looks for at least one weight unlike the first; a network filled with a single
            // constant would pass the range and repeat checks.
            varied = varied || a.outputLayerWeight[m][o] != a.outputLayerWeight[1][1];
        }
    EXPECT_TRUE(varied);
}

}  // namespace
}  // namespace demo
