// What a rebuild of the data files keeps of the network it replaces.
#pragma once

namespace demo {

// When WEIGHTS reads as a whole network (62 weights), renames STATUS to STATUS.BAK and WEIGHTS to
// WEIGHTS.BAK, replacing an older backup; otherwise changes nothing. STATUS goes first, so that a
// program killed between the two renames leaves a WEIGHTS that the next rebuild keeps with it.
// Never fails: a backup that cannot be made leaves the files as they were.
void keepWholeWeightsAsBackup();

}  // namespace demo
