// train, the environment's "Train Network": back-propagation on a network file's stored records,
// shown live in the frame, until the average error reaches the target with every record within
// the tolerance (environment/network/stop_rule.h), or a key is pressed.
#pragma once

namespace environment {

// The dialog and the run: the network's name, the target average error and the tolerance (in
// percent of each output's range), each asked again at once when it lies outside 0 to 100, and
// the training method; then training with its progress on the screen; then why it stopped and the
// rows not learned, and the weights written back into the file (whole or not at all), or a message
// why not. Its messages wait for a key typed after they appear.
void trainNetworkFile();

// The whole program: trainNetworkFile, then center in this program's place.
int runTrain();

}  // namespace environment
