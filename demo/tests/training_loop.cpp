// A program for the history kill test: ORVALE2 on the headless host, in the current folder.
// "train" trains in paced runs of a few steps each, stopped and started again (now and then from
// fresh random weights), until it is killed; "start" starts up, leaves, and ends with status 0.
#include "console/hosts/headless/headless.h"
#include "demo/screens/app.h"

#include <unistd.h>

#include <cstring>
#include <random>

int main(int argc, char** argv) {
    namespace headless = console::headless;
    const bool train = argc == 2 && std::strcmp(argv[1], "train") == 0;
    headless::reset();
    headless::setIdleLimit(1.0);
    headless::pushKeys("v");  // the version screen
    if (train) {
        std::mt19937 random(std::random_device{}());
        std::uniform_int_distribution<long> steps(1, 40);
        for (int run = 1; run < 100000; ++run) {
            headless::pushKeys(run % 9 == 0 ? "9k2" : "2");
            headless::pushKeys("q", 0.0, steps(random));
            headless::pushKeys("k");  // the truth-cycle message, or nothing on the main menu
        }
    } else {
        headless::pushKeys("x");
    }
    // Tells the test the program starts now, so its kills fall among the runs however slow the
    // start.
    (void)::write(STDOUT_FILENO, "", 1);
    demo::DemonstrationOptions options;
    options.pace = 2000;
    try {
        demo::runDemonstration(options);
    } catch (const headless::ScriptEnded&) {
        // The leaving screens wait for keys nobody types.
    }
    return 0;
}
