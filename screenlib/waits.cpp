/*
 * Measures and sits out waits on the console timer, each reckoned from a start the caller keeps.
 */
#include "screenlib/waits.h"

#include "console/console.h"

namespace environment {

namespace {
constexpr double kSecondsPerDay = 86400.0;
}  // namespace

double clockSecond() { return static_cast<double>(console::roundHalfEven(console::timer())); }

double secondsSince(double start) {
    double elapsed = console::timer() - start;
    // A start rounded up may lie just ahead of the timer: 100.6 - 101 = -0.4 is no midnight and
    // stays. 5 - 86390 = -86385 is one and becomes 15.
    if (elapsed < -1.0) elapsed += kSecondsPerDay;
    return elapsed;
}

void idleUntil(double start, double seconds) {
    while (secondsSince(start) < seconds) console::idle();
}

void discardWaitingKeys() {
    while (!console::readKey().empty()) {
    }
}

}  // namespace environment
