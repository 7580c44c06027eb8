// The counting side of a training run: which pattern comes next, what one pattern step changes,
// and when the history is recorded. Drawing and keys are the training screen's.
#pragma once

#include "demo/engine/network.h"

#include <cstdint>

namespace demo {

// What the status panel shows of one pattern step, taken at the moments the panel is drawn.
struct StepOutcome {
    int pattern = 0;                 // the pattern trained
    int answer = 0;                  // the network's answer before the weights changed
    bool correct = false;            // answer = pattern
    bool truthReached = false;       // this step set truthCycle: WEIGHTS0 is due
    std::int16_t trueThisCycle = 0;  // after this step's count, before the cycle's end
    bool lastCycleShown = false;     // trainingCycle != 1
    std::int16_t trueLastCycle = 0;  // the last completed cycle, before this step ends one
    float averageError = 0;
    float maximumError = 0;
};

// Moves currentPattern on to the pattern to train next, beginning a new cycle (trainingCycle + 1,
// pattern 1) after pattern 7 and after a reset (pattern 0). Returns false, changing nothing, when
// a new cycle is due but trainingCycle is at the end of its 32-bit range.
bool advancePattern(NetworkState& state);
// One pattern step of currentPattern: feedForward, adjustWeights and the counters of the status
// panel, including the end of a cycle after pattern 7 and the first all-correct cycle.
StepOutcome trainPatternStep(NetworkState& state);
// True when this step writes a history record: pattern 1 of cycles 1 to 1000.
bool historyDue(const NetworkState& state);
// The history records the counters account for: one for each cycle from 1 to 1000 whose pattern 1
// was trained, which is every cycle up to trainingCycle (a stop comes after a pattern step, and
// the next run of a cycle stopped at pattern 7 or reset begins the cycle after it).
int historyRecordsDue(const NetworkState& state);

}  // namespace demo
