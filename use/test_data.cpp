/*
 * Reads the counts of a range-data file and turns its test values into the flat input table of the
 * feed-forward, scaling each value as it arrives.
 */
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
                        std::vector<std::int16_t>& scaledInput) {
    RangeCounts counts;
    // Cleared before anything can fail, so no values of an earlier call remain; a later failure
    // can leave the records read so far.
    scaledInput.clear();
    if (!readRangeCounts(in, counts) || counts.recordCount < 0) return false;
    // The network's input count, not fieldCount, sets the record length, so the two must agree or
    // the records shift.
    std::size_t inputs = static_cast<std::size_t>(network.inputCount);
    for (int k = 0; k < counts.recordCount; ++k) {
        for (std::size_t i = 0; i < inputs; ++i) {
            float value = 0.0f;
            if (!readSingleItem(in, value)) return false;
            auto scaled = scaleInput(value, network.inputMinimum[i], network.inputMaximum[i]);
            if (!scaled) return false;
            scaledInput.push_back(*scaled);
        }
        scaledInput.push_back(kFullActivation);
    }
    return true;
}

}  // namespace use
