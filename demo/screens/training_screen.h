// Main-menu key "2": the training run with its live status screen.
#pragma once

#include "demo/engine/network.h"

namespace demo {

// Trains pattern after pattern from where STATUS says the last run stopped, until a key other than
// "P"/"p" stops it; then writes STATUS and WEIGHTS and shows the truth-cycle message when one was
// reached. Returns to the main menu, or throws console::Failure with the fitting handler armed.
void runTraining(NetworkState& state, int monochromeDisplay);

}  // namespace demo
