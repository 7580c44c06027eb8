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
// there is none to take) and scaled; every record ends with the bias input. noted says where a
// false came from and which records were clamped.
template <typename NextValue>
bool scaleRecords(int recordCount, const NetworkFile& network, NextValue next,
                  std::vector<std::int16_t>& scaledInput, TestDataNotes* notes) {
    TestDataNotes ignored;
    TestDataNotes& noted = notes != nullptr ? *notes : ignored;
    std::size_t inputs = static_cast<std::size_t>(network.inputCount);
    for (int k = 0; k < recordCount; ++k) {
        bool clamped = false;
        for (std::size_t i = 0; i < inputs; ++i) {
            float value = 0.0f;
            const bool read = next(value);
            const float low = network.inputMinimum[i], high = network.inputMaximum[i];
            const auto scaled = read ? scaleInput(value, low, high) : std::nullopt;
            if (!scaled) {
                noted.failedRecord = k + 1;
                noted.failedField = static_cast<int>(i) + 1;
                noted.unscalable = read;
                return false;
            }
            clamped = clamped || value < low || value > high;
            scaledInput.push_back(*scaled);
        }
        if (clamped && noted.clampedCount++ < static_cast<long>(kNotedClamps))
            noted.clamped.push_back(k + 1);
        scaledInput.push_back(kFullActivation);
    }
    return true;
}

}  // namespace

bool readScaledTestData(std::istream& in, const NetworkFile& network,
                        std::vector<std::int16_t>& scaledInput, TestDataNotes* notes) {
    RangeCounts counts;
    scaledInput.clear();
    if (!readRangeCounts(in, counts) || counts.recordCount < 0) return false;
    return scaleRecords(
        counts.recordCount, network, [&in](float& value) { return readSingleItem(in, value); },
        scaledInput, notes);
}

bool scaleTestValues(std::span<const float> values, int recordCount, const NetworkFile& network,
                     std::vector<std::int16_t>& scaledInput, TestDataNotes* notes) {
    scaledInput.clear();
    if (recordCount < 0 ||
        values.size() != std::size_t(recordCount) * std::size_t(network.inputCount))
        return false;
    scaledInput.reserve(values.size() + std::size_t(recordCount));
    std::size_t at = 0;
    return scaleRecords(
        recordCount, network,
        [&](float& value) {
            value = values[at++];
            return !std::isnan(value);
        },
        scaledInput, notes);
}

}  // namespace use
