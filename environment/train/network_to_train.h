// The network file a training run is asked for, found, read and checked.
#pragma once

#include "environment/network/network_data.h"
#include "filelib/file_lock.h"

#include <string>

namespace environment {

struct NetworkToTrain {
    std::string path;  // the file as found (its name in any case)
    NetworkFile network;
    std::string problem;     // "" when it can be trained, else a sentence naming the file
    filelib::FileLock lock;  // the file is this run's from the reading to the save
};

// Finds networkName (in any case), takes it from other writers (waiting a moment for one at work
// on it), reads it and checks that it can be trained: a sound network holding at least one record.
NetworkToTrain networkToTrain(const std::string& networkName);
// Saves the trained network over the file chosen was read from; "" when saved, else what stood in
// the way (a change another program made meanwhile, where the file system keeps no locks).
std::string saveTrainedNetwork(const NetworkToTrain& chosen, const NetworkFile& trained);

}  // namespace environment
