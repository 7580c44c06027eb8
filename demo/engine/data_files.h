// The files that carry the network's state between runs: STATUS (the counters), WEIGHTS (the
// working weights), WEIGHTS0-WEIGHTS9 (saved weight sets) and the six training-history files.
// Every operation throws console::Failure when a file cannot be opened, read or written; which
// handler answers is the caller's choice (the caller arms it).
#pragma once

#include "demo/engine/network.h"

#include <array>
#include <cstdint>
#include <string>

namespace demo {

// The history files in the order of their file numbers 1-6.
inline constexpr const char* kHistoryFiles[6] = {"GRAPHS1", "GRAPHS2", "GRAPHS3",
                                                 "GRAPHS4", "ERRFUNC", "MAXERR"};

// Opens STATUS, WEIGHTS and the six history files for input one after the other; throws at the
// first one missing.
void checkDataFiles();
// Reads the nine counters of STATUS, then the 62 weights of WEIGHTS. A value that is missing, not
// a number, or outside its counter's range (trainingCycle and truthCycle from 0) throws. Each file
// is taken whole or not at all: a bad STATUS leaves the state as it was, a bad WEIGHTS leaves the
// weights (the counters are read).
void readStatusAndWeights(NetworkState& state);
// Writes the counters to STATUS and the weights to WEIGHTS as one change: both are written complete
// and flushed as STATUS.TMP and WEIGHTS.TMP (beside the files a symlink names) before WEIGHTS and
// then STATUS are replaced. Neither is when a folder, a FIFO or a device stands in either's place.
void writeStatusAndWeights(const NetworkState& state);
// Writes STATUS in its reset form (nine zeros) and the state's weights to WEIGHTS, as one change.
void resetCountersAndWriteWeights(const NetworkState& state);
// Finishes or undoes a save of STATUS and WEIGHTS that was cut off (the program killed): a
// WEIGHTS.TMP means neither file was replaced yet, and both temporary files are removed; a
// STATUS.TMP alone is the rest of a save whose WEIGHTS is in place, and replaces STATUS. Left-over
// temporary files of WEIGHTS0-WEIGHTS9, and those of the file library's writers that died, are
// removed.
void completeInterruptedSave();
// Writes the 62 weights to the named file (input layer then output layer, one per line), replacing
// the old file only once the new one is complete.
void writeWeightsFile(const std::string& name, const NetworkState& state);
// Reads the 62 weights of the named file; on a failure the weights are left as they were.
void readWeightsFile(const std::string& name, NetworkState& state);
// Creates the six history files empty.
void emptyHistoryFiles();
// The repair of missing or unreadable data files: a WEIGHTS that reads whole is kept as
// WEIGHTS.BAK (STATUS as STATUS.BAK), then fresh random weights in memory and in WEIGHTS (their
// last changes cleared) with STATUS reset, empty history files. A FIFO, a device or a symlink to
// one standing in a data file's place is removed first. The counters in memory are not touched.
void rebuildDataFiles(NetworkState& state);

// Opens the six history files for appending as file numbers 1-6.
void openHistoryFiles();
// Appends one line to each history file: GRAPHS1-4 the pattern step's weights and transfer values,
// ERRFUNC and MAXERR the last completed cycle's errors.
void appendHistoryRecord(const NetworkState& state);
// The lengths of the six history files (in the order of kHistoryFiles), taken at the start of a
// run so that a run that fails can take its records back.
using HistoryLengths = std::array<std::uintmax_t, 6>;
HistoryLengths historyLengths();
// Cuts each history file that has grown back to its length in `lengths`.
void cutHistoryBack(const HistoryLengths& lengths);
// Closes file numbers 1-6.
void closeHistoryFiles();
// Closes the history files, writes the current weights to WEIGHTS0, opens the history files again.
void saveTruthWeights(const NetworkState& state);

}  // namespace demo
