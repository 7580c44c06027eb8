// Bringing the history files back in step with STATUS: a run that was killed kept the records it
// appended, while STATUS still holds the counters of the last orderly stop.
#pragma once

#include "demo/engine/network.h"

namespace demo {

// Cuts each history file back to its first historyRecordsDue(state) lines, a partly written last
// line included; a file with no more lines than that, or one that is not a regular file, stays
// as it is. Never fails: what cannot be read or cut is left to the graphs' own checks.
void cutHistoryToCounters(const NetworkState& state);

}  // namespace demo
