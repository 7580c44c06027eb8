// ORVALE2's reading of STATUS and WEIGHTS as a whole: any pair of files ends in the counters and
// weights read or in a Failure for the start-up handler, and a failure leaves the weights as they
// were (a good STATUS before a bad WEIGHTS keeps its counters, so only the weights are compared).
// The input is STATUS's length (two bytes, low first), STATUS, then WEIGHTS.
#include "demo/engine/data_files.h"

#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "testkit/scratch_folder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool sameWeights(const demo::NetworkState& a, const demo::NetworkState& b) {
    return a.inputLayerWeight == b.inputLayerWeight && a.outputLayerWeight == b.outputLayerWeight;
}

void writeFile(const char* name, const std::uint8_t* data, std::size_t size) {
    std::FILE* file = std::fopen(name, "wb");
    if (!file) std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The files are named without a folder: each run of the target works in one of its own.
    testkit::enterScratchFolderForTheProcess("orvale-status-fuzz");
    if (size < 2) return 0;
    const std::size_t statusSize = std::min<std::size_t>(data[0] | data[1] << 8, size - 2);
    writeFile("STATUS", data + 2, statusSize);
    writeFile("WEIGHTS", data + 2 + statusSize, size - 2 - statusSize);

    console::headless::reset();
    demo::NetworkState state;
    state.trainingCycle = 77;
    state.inputLayerWeight[1][1] = 0.25f;
    const demo::NetworkState before = state;
    try {
        // Any 16-bit pattern number is read as it stands: a training step starts a new cycle
        // from one outside 1-7.
        demo::readStatusAndWeights(state);
    } catch (const console::Failure&) {
        if (!sameWeights(state, before)) std::abort();
    }
    console::closeAll();
    std::remove("STATUS");
    std::remove("WEIGHTS");
    return 0;
}
