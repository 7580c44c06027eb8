// How far training from random weights gets: seeds the random source with SEED, draws the
// weights as key 9 does and trains pattern after pattern for SECONDS of wall-clock time, or until
// a pattern step fails. One line: seed, outcome, cycles and steps.
//   demo_failure_survey SEED [SECONDS]
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "demo/engine/network.h"
#include "demo/engine/training.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: demo_failure_survey SEED [SECONDS]\n");
        return 2;
    }
    const long seed = std::strtol(argv[1], nullptr, 10);
    const double seconds = argc == 3 ? std::strtod(argv[2], nullptr) : 60.0;

    // The weights draw seeds the random source from the clock: the headless clock reads SEED.
    console::headless::reset(static_cast<double>(seed));
    demo::NetworkState s;
    demo::loadPatternTable(s);
    demo::randomizeWeights(s);

    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    long long steps = 0;
    bool counterLeft = true;  // false at the end of the cycle counter's range
    try {
        while (counterLeft && Clock::now() < end) {
            for (int n = 0; n < 4096 && (counterLeft = demo::advancePattern(s)); ++n) {
                demo::trainPatternStep(s);
                ++steps;
            }
        }
    } catch (const console::Failure& failure) {
        std::printf("seed %6ld  FAILED (%s) in cycle %d  after %lld steps\n", seed, failure.what(),
                    s.trainingCycle, steps);
        return 1;
    }
    std::printf("seed %6ld  trains on          cycle %d  after %lld steps\n", seed, s.trainingCycle,
                steps);
    return 0;
}
