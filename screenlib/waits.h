// The waits of the title screens: the clock's seconds, across midnight, and keys typed ahead.
#pragma once

namespace environment {

// The clock rounded to a whole second, as a wait starts from it.
double clockSecond();

// Seconds from `start` to now, also when the clock has passed midnight since (it restarts at 0).
double secondsSince(double start);

// Idles until `seconds` have passed since `start`; keys are left waiting.
void idleUntil(double start, double seconds);

// Reads and drops every key that is waiting now.
void discardWaitingKeys();

}  // namespace environment
