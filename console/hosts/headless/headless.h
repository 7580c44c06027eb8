// The headless host: a script of keys, a virtual clock, and the model open to tests.
#pragma once

#include "console/screen_model.h"

#include <string>
#include <string_view>

namespace console::headless {

// Returns the console to its state at program start: blank model, no keys, no open files, no
// handler, clock at `clockSeconds` (seconds since midnight), colour adapter with graphics.
void reset(double clockSeconds = 36000.0);

// Queues keys. Each byte of `keys` is one key ("\x00H" is the extended key H, two bytes).
// A key becomes available once the virtual clock reaches `notBefore` and readKey has been polled
// `afterPolls` more times since the key reached the head of the queue; this holds for every key
// of `keys` (the scan code of an extended key comes with its 0). flushKeys keeps the script: its
// keys are pressed when they become available, never typed ahead.
void pushKeys(std::string_view keys, double notBefore = 0.0, long afterPolls = 0);
// Queues keys typed ahead: once the keys queued before them are read, they wait as keys the
// user typed while the previous screen was shown, and flushKeys discards them.
void typeAhead(std::string_view keys);
// Keys still queued.
std::size_t pendingKeys();
// Number of readKey calls so far.
long pollCount();

// The virtual clock: set, advance. idle() advances it by one tick of 1/18.2 s.
void setClock(double secondsSinceMidnight);
void advanceClock(double seconds);
double clock();

void setMonochrome(bool monochrome);
void setGraphicsAvailable(bool available);

// Thrown by idle() when the script is empty and the program has waited for more than
// `limitSeconds` of virtual time (default one hour), and by readKey when the script is empty and
// it has been polled a million times since: a test's script ran out.
struct ScriptEnded {};
void setIdleLimit(double limitSeconds);

// Rows of the model as UTF-8 text (code page 437 mapped to Unicode, character 0 as a blank).
std::string rowText(int row);
// Columns [column, column + length) of a row.
std::string textAt(int row, int column, int length);
// Number of times the model was presented: forced presents, and others at most once a frame
// (1/60 s) of the virtual clock, when the model changed.
long presentCount();

}  // namespace console::headless
