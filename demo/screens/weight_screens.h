// Main-menu keys "6" to "9": saving, loading, standard and random weights.
#pragma once

#include "demo/engine/network.h"

namespace demo {

// Key "6": asks for a file 1-9 and writes the current weights to WEIGHTS1-WEIGHTS9; Esc leaves.
void saveWeightsFile(const NetworkState& state);
// Key "7": asks for a file 0-9 and makes its weights the working set (WEIGHTS), counters and
// history reset; a file never saved gets its message and changes nothing. Esc leaves.
void loadWeightsFile(NetworkState& state);
// Key "8": the standard weights become the working set, counters and history reset.
void loadStandardWeights(NetworkState& state);
// Key "9": fresh random weights become the working set, counters and history reset.
void randomizeAndReset(NetworkState& state);

}  // namespace demo
