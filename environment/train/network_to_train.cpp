/*
 * Takes a network file for training and later saves the result over it. Finding, locking, reading
 * and checking go in that order, and the first obstacle ends up as a sentence in problem, which
 * callers must look at before using the network. The lock travels in the returned value, and
 * saving asks it whether the file is still unchanged.
 */
#include "environment/train/network_to_train.h"

#include "worksheet/range_reading.h"

namespace environment {

NetworkToTrain networkToTrain(const std::string& networkName) {
    NetworkToTrain found;
    const std::optional<std::string> path = worksheet::findFileIgnoringCase(networkName);
    if (!path) {
        found.problem = networkName + " file not found.  You must CREATE it first.";
        return found;
    }
    found.path = *path;
    // Locked before it is read, so that what is trained is what the lock guards. Only
    // HeldElsewhere stops here; after any other outcome, the check before saving still looks for a
    // change.
    const filelib::LockOutcome locked = filelib::lockFile(found.lock, *path);
    if (locked == filelib::LockOutcome::HeldElsewhere) {
        found.problem = networkName + " is held by another program training or writing it.";
        return found;
    }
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

std::string saveTrainedNetwork(const NetworkToTrain& chosen, const NetworkFile& trained) {
    if (!chosen.lock.unchanged())
        return chosen.path +
               " was changed by another program meanwhile, and is left as it wrote it";
    return saveNetworkFile(chosen.path, trained);
}

}  // namespace environment
