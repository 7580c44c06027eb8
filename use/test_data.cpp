#include "use/test_data.h"

#include "use/feed_forward.h"
#include "use/list_input.h"

#include <cmath>
#include <limits>

namespace use {

namespace {

bool readCount(std::istream& in, std::int16_t& count) {
    long long value = 0;
    if (!readIntegerItem(in, std::numeric_limits<std::int16_t>::min(),
                         std::numeric_limits<std::int16_t>::max(), value)) {
        return false;
    }
    count = static_cast<std::int16_t>(value);
    return true;
}

}  // namespace

bool readRangeCounts(std::istream& in, RangeCounts& counts) {
    return readCount(in, counts.recordCount) && readCount(in, counts.fieldCount);
}

namespace {

// recordCount records of the network's I fields, each value taken by next(value) (false when
// there is none to take) and scaled; every record ends with the bias input.
template <typename NextValue>
bool scaleRecords(int recordCount, const NetworkFile& network, NextValue next,
                  std::vector<std::int16_t>& scaledInput) {
    std::size_t inputs = static_cast<std::size_t>(network.inputCount);
    for (int k = 0; k < recordCount; ++k) {
        for (std::size_t i = 0; i < inputs; ++i) {
            float value = 0.0f;
            if (!next(value)) return false;
            auto scaled = scaleInput(value, network.inputMinimum[i], network.inputMaximum[i]);
            if (!scaled) return false;
            scaledInput.push_back(*scaled);
        }
        scaledInput.push_back(kFullActivation);
    }
    return true;
}

}  // namespace

bool readScaledTestData(std::istream& in, const NetworkFile& network,
                        std::vector<std::int16_t>& scaledInput) {
    RangeCounts counts;
    scaledInput.clear();
    if (!readRangeCounts(in, counts) || counts.recordCount < 0) return false;
    return scaleRecords(
        counts.recordCount, network, [&in](float& value) { return readSingleItem(in, value); },
        scaledInput);
}

bool scaleTestValues(std::span<const float> values, int recordCount, const NetworkFile& network,
                     std::vector<std::int16_t>& scaledInput) {
    scaledInput.clear();
    if (recordCount < 0 || values.size() != std::size_t(recordCount) * std::size_t(network.inputCount))
        return false;
    scaledInput.reserve(values.size() + std::size_t(recordCount));
    std::size_t at = 0;
    return scaleRecords(
        recordCount, network,
        [&](float& value) {
            value = values[at++];
            return !std::isnan(value);
        },
        scaledInput);
}

}  // namespace use
