// The run in progress as the page draws it beside the screen: the page's build of train records it
// (web/training_state.cpp); a terminal's build looks at nothing.
#pragma once

#include "environment/network/training.h"

namespace environment {

#ifdef __EMSCRIPTEN__
// Called once the run has started and after every cycle, with how the network stands.
void watchTraining(const TrainingRun& run, const TrainingProgress& progress);
#else
inline void watchTraining(const TrainingRun&, const TrainingProgress&) {}
#endif

}  // namespace environment
