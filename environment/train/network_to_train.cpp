#include "environment/train/network_to_train.h"

#include "worksheet/range_reading.h"

namespace environment {

NetworkToTrain networkToTrain(const std::string& networkName) {
    NetworkToTrain found;
    const std::optional<std::string> path = findFileIgnoringCase(networkName);
    if (!path) {
        found.problem = networkName + " file not found.  You must CREATE it first.";
        return found;
    }
    found.path = *path;
    std::optional<NetworkFile> network = use::readNetworkFile(*path);
    if (!network) {
        found.problem = networkName + " is not a readable network file.";
        return found;
    }
    found.network = std::move(*network);
    const std::string problem = checkNetwork(found.network);
    if (!problem.empty())
        found.problem = networkName + " cannot be trained: " + problem + ".";
    else if (found.network.patternCount == 0)
        found.problem = networkName + " holds no records to train on.";
    return found;
}

}  // namespace environment
