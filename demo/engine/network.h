// The demonstration's one network: three colour inputs and a bias input, five middle neurons and
// a bias neuron, seven colour outputs, with the training counters. Arrays are indexed from 1 as
// the screens number the neurons; element 0 is unused.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace demo {

inline constexpr int kPatterns = 7;
inline constexpr int kColours = 3;
inline constexpr int kInputs = 4;  // 3 colours + bias
inline constexpr int kMiddle = 5;  // middle neurons with incoming weights
inline constexpr int kMiddleWithBias = 6;
inline constexpr int kOutputs = 7;

template <int N>
using Vec = std::array<float, N + 1>;
template <int R, int C>
using Mat = std::array<std::array<float, C + 1>, R + 1>;

struct NetworkState {
    // Pattern table, filled once by loadPatternTable.
    Mat<kPatterns, kColours> patternInput{};
    Mat<kPatterns, kOutputs> patternTarget{};

    // Neurons of the most recent pattern step.
    Vec<kInputs> inputTransfer{};
    Vec<kMiddle> middleVectorSum{};
    Vec<kMiddleWithBias> middleTransfer{};
    Vec<kOutputs> outputVectorSum{};
    Vec<kOutputs> outputTransfer{};
    Vec<kOutputs> outputError{};

    // Weights [from][to] and the change the most recent pattern step added to each.
    Mat<kInputs, kMiddle> inputLayerWeight{};
    Mat<kMiddleWithBias, kOutputs> outputLayerWeight{};
    Mat<kInputs, kMiddle> inputLayerChange{};
    Mat<kMiddleWithBias, kOutputs> outputLayerChange{};
    Vec<kMiddle> sumWeights{};

    // Training counters, kept in STATUS.
    std::int16_t currentPattern = 0;  // pattern last trained, 0 after a reset
    std::int32_t trainingCycle = 0;
    std::int16_t trueThisCycle = 0;
    std::int16_t trueLastCycle = 0;
    float runningMaxError = 0;
    float maximumError = 0;
    float runningErrorSum = 0;
    float averageError = 0;
    std::int32_t truthCycle = 0;  // first all-correct cycle, 0 = not yet

    // Run flags, not stored.
    bool awaitingTraining = true;    // no pattern trained since start-up or the weights were set
    bool truthSavedThisRun = false;  // this training run saved the weights at the truth cycle
    // The seed of every randomisation of the weights; none: the clock.
    std::optional<float> randomSeed;
};

// Fills patternInput and patternTarget from the seven pattern records.
void loadPatternTable(NetworkState& state);
// The forward pass of pattern p (1..7) with the current weights; sets every neuron value and
// outputError. Throws console::Failure(Arithmetic) when an exponential overflows (see transfer),
// leaving every neuron before the failing one stored and the failing one's vector sum.
void feedForward(NetworkState& state, int p);
// Adds the weight changes for the pattern just fed forward to the weights.
void adjustWeights(NetworkState& state);
// feedForward and then adjustWeights, in one pass.
void patternStep(NetworkState& state, int p);
// The instructions of the pattern step: the baseline's, or AVX2 with FMA where the machine has
// them (chosen at start). Both give the same bits.
enum class StepInstructions { Baseline, Avx2Fma };
StepInstructions stepInstructions();
// Makes the pattern step use these instructions; false, changing nothing, when the machine lacks
// them.
bool useStepInstructions(StepInstructions instructions);
// The answer neuron of values[1..7]: the largest value, ties to the higher index.
int winningOutput(const Vec<kOutputs>& values);
// The seven output transfer values for a colour combination (0.0 / 1.0 each), computed with each
// weight taken as weight minus its most recent change. Leaves the state unchanged.
Vec<kOutputs> evaluateWithPriorWeights(const NetworkState& state, float blue, float red,
                                       float yellow);
// The standard weight set (output layer scaled by 1.3).
void setStandardWeights(NetworkState& state);
// Seeds the random source with randomSeed, or from the clock without one, and draws every weight
// uniformly in [-1, 1).
void randomizeWeights(NetworkState& state);
// Sets both change tables to 0.0.
void clearWeightChanges(NetworkState& state);
// The transfer function 1 / (EXP(-s) + 1). Where the single-precision exponential overflows it is
// worked out in double precision and rounded to single; throws console::Failure(Arithmetic) only
// where double precision overflows too (s below about -709) or s is not a number.
float transfer(float vectorSum);

}  // namespace demo
