// The network file a training run is asked for, found, read and checked.
#pragma once

#include "environment/network/network_data.h"

#include <string>

namespace environment {

struct NetworkToTrain {
    std::string path;  // the file as found (its name in any case)
    NetworkFile network;
    std::string problem;  // "" when it can be trained, else a sentence naming the file
};

// Finds networkName (in any case), reads it and checks that it can be trained: a sound network
// holding at least one record.
NetworkToTrain networkToTrain(const std::string& networkName);

}  // namespace environment
