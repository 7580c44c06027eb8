// Main-menu key "3": the quiz of the seven colour combinations.
#pragma once

#include "demo/engine/network.h"

namespace demo {

// Asks the network each combination with the weights of its last pattern step, ticks the right
// answers, shows the score and returns after a key. Changes nothing in the state.
void runTest(const NetworkState& state);

}  // namespace demo
