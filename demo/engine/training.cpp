#include "demo/engine/training.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace demo {
namespace {

constexpr int kLastHistoryCycle = 1000;

}  // namespace

bool advancePattern(NetworkState& state) {
    if (state.currentPattern >= 1 && state.currentPattern < kPatterns) {
        ++state.currentPattern;
        return true;
    }
    if (state.trainingCycle == std::numeric_limits<std::int32_t>::max()) return false;
    ++state.trainingCycle;
    state.currentPattern = 1;
    return true;
}

StepOutcome trainPatternStep(NetworkState& s) {
    StepOutcome out;
    out.pattern = s.currentPattern;
    // If this throws, no counter below has changed, though currentPattern has already moved on.
    patternStep(s, out.pattern);

    out.answer = winningOutput(s.outputTransfer);
    out.correct = out.answer == out.pattern;
    if (out.correct) ++s.trueThisCycle;
    out.trueThisCycle = s.trueThisCycle;
    if (s.truthCycle == 0 && s.trueThisCycle == kPatterns) {
        s.truthCycle = s.trainingCycle;
        s.truthSavedThisRun = true;
        out.truthReached = true;
    }
    for (int o = 1; o <= kOutputs; ++o) s.runningErrorSum += std::fabs(s.outputError[o]);
    // Copied before the block for pattern 7, so that step still reports the previous cycle's
    // figures.
    out.lastCycleShown = s.trainingCycle != 1;
    out.trueLastCycle = s.trueLastCycle;
    out.averageError = s.averageError;
    out.maximumError = s.maximumError;
    for (int o = 1; o <= kOutputs; ++o)
        if (std::fabs(s.outputError[o]) > s.runningMaxError)
            s.runningMaxError = std::fabs(s.outputError[o]);
    if (out.pattern == kPatterns) {
        s.maximumError = s.runningMaxError;
        s.runningMaxError = 0;
        // 49 is 7 patterns times 7 outputs: a sum of 4.9 gives an average of 0.1.
        s.averageError = s.runningErrorSum / 49.0f;
        s.runningErrorSum = 0;
        s.trueLastCycle = s.trueThisCycle;
        s.trueThisCycle = 0;
    }
    return out;
}

bool historyDue(const NetworkState& state) {
    return state.currentPattern == 1 && state.trainingCycle <= kLastHistoryCycle;
}

int historyRecordsDue(const NetworkState& state) {
    return std::clamp(state.trainingCycle, 0, kLastHistoryCycle);
}

}  // namespace demo
