// USE's feed-forward of many records at once, a layer at a time with training's kernels: the very
// activations use::feedForward gives, for networks whose sums cannot leave 32 bits.
#pragma once

#include "use/network_file.h"

#include <cstdint>
#include <span>
#include <vector>

namespace environment {

// The O output activations of every record of scaledInputs (I + 1 values a record, the bias input
// last) into scaledOutputs, record by record; false, with nothing computed, when the network's
// weights could take a sum past 32 bits (use::weightSumsInRange fails), where only USE's own
// order of adding tells whether and where a record fails.
bool feedForwardRecords(const use::NetworkFile& network, std::span<const std::int16_t> scaledInputs,
                        std::vector<std::int16_t>& scaledOutputs);

}  // namespace environment
