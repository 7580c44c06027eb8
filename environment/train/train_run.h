// train, the environment's "Train Network": back-propagation on a network file's stored records,
// shown live in the frame, until the average error reaches the target or a key is pressed.
#pragma once

namespace environment {

// The dialog and the run: the network's name, the target average error and the tolerance (in
// percent of each output's range), the training method; then training with its progress on the
// screen; then the weights written back into the file (whole or not at all), or a message why not.
void trainNetworkFile();

// The whole program: trainNetworkFile, then center in this program's place.
int runTrain();

}  // namespace environment
