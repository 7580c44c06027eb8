// The network file as the environment makes and trains it: USE's own record (use/network_file.h),
// with the rules a writer must keep checked in one place and an atomic save. The environment
// keeps its training state in the items USE reads and ignores: extraLong holds the cycles trained
// so far, extraInt[0] the worksheet row of TRAINDATA's first record (0 when not known), extraReal
// the last average error, the last maximum error and the target error (percent of the output
// range).
#pragma once

#include "use/network_file.h"

#include <cstdint>
#include <span>
#include <string>

namespace environment {

using use::NetworkFile;

// Largest layer the environment makes or trains (a worksheet has 256 columns).
inline constexpr int kMaxLayerSize = 256;
// Largest number of stored records (a worksheet has 8192 rows).
inline constexpr int kMaxRecords = 8192;

// The stored inputs and targets of record p (0-based).
inline std::span<const std::int16_t> recordInputs(const NetworkFile& n, int p) {
    return {n.storedPatternInput.data() + std::size_t(p) * n.inputCount, std::size_t(n.inputCount)};
}
inline std::span<const std::int16_t> recordTargets(const NetworkFile& n, int p) {
    return {n.storedPatternTarget.data() + std::size_t(p) * n.outputCount,
            std::size_t(n.outputCount)};
}

// The worksheet row (from 1) that stored record 0 came from, or 0 when the file does not say.
inline int trainingFirstRow(const NetworkFile& n) { return n.extraInt[0]; }

// Returns "" when the network keeps every rule USE and train rely on (layer sizes 1..256, tables
// of the shapes the counts give, minimum below maximum for every field, stored records within
// 0..10000, the 32-bit weight-sum bound), else a phrase naming the first rule broken.
std::string checkNetwork(const NetworkFile& network);

// Writes the file through the file library, so that an earlier file of that name stays whole
// until the new one is complete; refuses a network checkNetwork rejects. Returns "" or what went
// wrong.
std::string saveNetworkFile(const std::string& path, const NetworkFile& network);

}  // namespace environment
