// create, the environment's "Create Network File": a new, untrained network file made from the
// TRAINDATA range of a worksheet (one record per row: the input fields, then the output fields).
#pragma once

namespace environment {

// The dialog in the frame: the network's name and the worksheet's (both typed without their
// extension), at once GETRANGE extracts TRAINDATA into "traindata.tva"; then the numbers of input
// fields, output fields and middle neurons, each asked again at once, after a message naming its
// range, until it fits TRAINDATA's fields; and NAME.NET is written. Or a message says why not
// (GETRANGE's own when it left no range data) and nothing is written. Its messages wait for a key
// typed after they appear. Esc at any prompt ends it.
void createNetworkFile();

// The whole program: createNetworkFile, then center in this program's place.
int runCreate();

}  // namespace environment
