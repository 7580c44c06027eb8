// train's reading of a network file and its checks: any bytes end in a network or a refusal,
// never in a crash; a network the checks pass trains a cycle and saves into a file that reads
// back and passes them again.
#include "environment/network/training.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

const std::string& scratchFile() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("train-network-fuzz-" + std::to_string(::getpid()) + ".NET"))
                                        .string();
    return path;
}

// Any bytes as a network file: a network the checks pass trains a cycle and is saved.
void trainIfSound(const std::string& path) {
    const std::optional<use::NetworkFile> network = use::readNetworkFile(path);
    if (!network || !environment::checkNetwork(*network).empty() || network->patternCount == 0)
        return;
    environment::TrainingRun run = environment::startTraining(*network);
    environment::trainCycle(run, 10.0);
    if (!environment::saveNetworkFile(path, run.network).empty()) std::abort();
    const std::optional<use::NetworkFile> back = use::readNetworkFile(path);
    if (!back || !environment::checkNetwork(*back).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchFile();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    trainIfSound(path);
    std::remove(path.c_str());
    return 0;
}
