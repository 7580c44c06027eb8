// The files that carry the network's state between runs: STATUS (the counters), WEIGHTS (the
// working weights), WEIGHTS0-WEIGHTS9 (saved weight sets) and the six training-history files.
// Every operation throws console::Failure when a file cannot be opened, read or written; which
// handler answers is the caller's choice (the caller arms it).
#pragma once

#include "demo/engine/network.h"

#include <string>

namespace demo {

// The history files in the order of their file numbers 1-6.
inline constexpr const char* kHistoryFiles[6] = {"GRAPHS1", "GRAPHS2", "GRAPHS3",
                                                 "GRAPHS4", "ERRFUNC", "MAXERR"};

// Opens STATUS, WEIGHTS and the six history files for input one after the other; throws at the
// first one missing.
void checkDataFiles();
// Reads the nine counters of STATUS and the 62 weights of WEIGHTS. A value that is missing, not a
// number, or outside its counter's range throws; the state is then left as it was.
void readStatusAndWeights(NetworkState& state);
// Writes the counters to STATUS and the weights to WEIGHTS, each replacing the old file only once
// the new one is complete.
void writeStatusAndWeights(const NetworkState& state);
// Writes the 62 weights to the named file (input layer then output layer, one per line), replacing
// the old file only once the new one is complete.
void writeWeightsFile(const std::string& name, const NetworkState& state);
// Reads the 62 weights of the named file; on a failure the weights are left as they were.
void readWeightsFile(const std::string& name, NetworkState& state);
// Writes STATUS in its reset form: nine zeros.
void resetCounters();
// Creates the six history files empty.
void emptyHistoryFiles();
// The repair of missing or unreadable data files: STATUS reset, fresh random weights in memory and
// in WEIGHTS (their last changes cleared), empty history files. The counters in memory are not
// touched.
void rebuildDataFiles(NetworkState& state);

// Opens the six history files for appending as file numbers 1-6.
void openHistoryFiles();
// Appends one line to each history file: GRAPHS1-4 the pattern step's weights and transfer values,
// ERRFUNC and MAXERR the last completed cycle's errors.
void appendHistoryRecord(const NetworkState& state);
// Closes file numbers 1-6.
void closeHistoryFiles();
// Closes the history files, writes the current weights to WEIGHTS0, opens the history files again.
void saveTruthWeights(const NetworkState& state);

}  // namespace demo
