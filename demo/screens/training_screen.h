// Main-menu key "2": the training run with its live status screen.
#pragma once

#include "demo/engine/network.h"

namespace demo {

// Trains pattern after pattern from where STATUS says the last run stopped, until a key other than
// "P"/"p" stops it or the cycle counter is at the end of its range; then writes STATUS and WEIGHTS
// and shows the messages of the last cycle and of the truth cycle when they were reached. With a
// `pace` (kSlowestPace to kFastestPace) at most that many pattern steps a second, steered with the
// keys of RunKeys, else as fast as it goes. Returns
// to the main menu, or throws console::Failure with the fitting handler armed; the history files
// of a failed run are cut back to their length at its start.
void runTraining(NetworkState& state, bool monochromeDisplay, double pace = 0);

}  // namespace demo
