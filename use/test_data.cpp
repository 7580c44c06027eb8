#include "use/test_data.h"

#include "use/feed_forward.h"
#include "use/list_input.h"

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

bool readScaledTestData(std::istream& in, const NetworkFile& network,
                        std::vector<std::int16_t>& scaledInput, TestDataNotes* notes) {
    RangeCounts counts;
    scaledInput.clear();
    if (!readRangeCounts(in, counts) || counts.recordCount < 0) return false;
    TestDataNotes ignored;
    TestDataNotes& noted = notes != nullptr ? *notes : ignored;
    std::size_t inputs = static_cast<std::size_t>(network.inputCount);
    for (int k = 0; k < counts.recordCount; ++k) {
        bool clamped = false;
        for (std::size_t i = 0; i < inputs; ++i) {
            float value = 0.0f;
            const bool read = readSingleItem(in, value);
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

}  // namespace use
