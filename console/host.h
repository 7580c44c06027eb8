// What a host supplies to the console. Exactly one host is linked into each program: the terminal
// host into the programs, the headless host into the tests.
#pragma once

#include "console/screen_model.h"

#include <optional>
#include <string>

namespace console::host {

// Starts the host; `monochromeRequested` is true when --mono was given.
void begin(bool monochromeRequested);
// Ends the host and restores what it changed (the terminal). Safe to call more than once.
void end();
// The model as it stands with the drawing left for later done: console::screen.
using CurrentModel = const ScreenModel& (*)();
// Shows the model, asking `current` for it only when it does. With `force` false the host may
// skip it when it showed the model less than about 1/60 s ago.
void present(CurrentModel current, bool force);
// The next raw key byte waiting, if any; never waits.
std::optional<unsigned char> pollKey();
// Discards the keys typed ahead (the headless host's script holds keys not yet typed: it keeps
// them).
void discardTypedAhead();
// Waits until a key may be waiting or about one clock tick has passed.
void waitBriefly();
// Waits until a key may be waiting or `seconds` have passed (headless: the virtual clock moves
// on that far, or to the moment the next scripted key is due).
void waitFor(double seconds);
// Seconds since midnight (unrounded; the console rounds to ticks).
double secondsSinceMidnight();
// True when the adapter is monochrome.
bool monochrome();
// True when the graphics page can be shown.
bool graphicsAvailable();

}  // namespace console::host
