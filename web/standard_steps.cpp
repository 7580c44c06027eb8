// Trains ORVALE2's network natively for a number of pattern steps from the standard weights, as
// the main menu's keys "8" and "2" do, and leaves the data files in the current folder:
// web_standard_steps STEPS. The browser tests compare them with the files the page kept.
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "demo/engine/data_files.h"
#include "demo/engine/network.h"
#include "demo/screens/training_screen.h"
#include "demo/screens/weight_screens.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    char* end = nullptr;
    const long steps = argc == 2 ? std::strtol(argv[1], &end, 10) : 0;
    if (argc != 2 || *end != '\0' || steps < 1) {
        std::fprintf(stderr,
                     "Usage: web_standard_steps STEPS (a number of pattern steps, 1 or more)\n");
        return 2;
    }
    console::headless::reset();
    demo::NetworkState state;
    demo::loadPatternTable(state);
    try {
        // "8" and the key its message waits for.
        console::headless::pushKeys("k");
        demo::loadStandardWeights(state);
        // "2", and a key at the poll after the last step; then one for the truth-cycle message.
        console::headless::pushKeys("q", 0.0, steps - 1);
        console::headless::pushKeys("k");
        demo::runTraining(state, false);
    } catch (const console::Failure& failure) {
        std::fprintf(stderr, "web_standard_steps: %s\n", failure.what());
        return 1;
    }
    return 0;
}
