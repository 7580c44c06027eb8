// ORVALE2 as a whole: start-up, the main menu and its dispatch, the failure handlers, the end.
#pragma once

#include <optional>

namespace demo {

struct NetworkState;

// What the command line may change; the defaults are the program as it always was.
struct DemonstrationOptions {
    double pace = 0;                  // at most this many pattern steps a second; 0: no limit
    std::optional<float> randomSeed;  // the seed of every randomisation; none: the clock
};

// Runs the demonstration from start-up to "X" on the main menu. Every console::Failure comes back
// to the main-menu loop, which runs the handler armed when it arose.
void runDemonstration(const DemonstrationOptions& options = {});
// The network of the demonstration that is running, for a host that shows it beside the
// screens; null when none runs.
const NetworkState* runningNetwork();

}  // namespace demo
