// What USE reads of the range-data files that GETRANGE extracts: the two counts at their start,
// and the test values of "testdata.tva", record by record and field by field, all numeric.
#pragma once

#include "use/network_file.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <vector>

namespace use {

struct RangeCounts {
    std::int16_t recordCount = 0;  // rows of the range
    std::int16_t fieldCount = 0;   // columns of the range
};

// Reads the record count and the field count from the start of a range-data file; false when
// either is missing or outside 16 bits.
bool readRangeCounts(std::istream& in, RangeCounts& counts);

// What reading the test data found: where it stopped, and the records it clamped.
struct TestDataNotes {
    int failedRecord = 0;      // 1-based record of the value that stopped it, 0 when none did
    int failedField = 0;       // 1-based field of that value
    bool unscalable = false;   // the field's range could not scale it, not the value itself
    long clampedCount = 0;     // records with a value outside its field's range, so clamped
    std::vector<int> clamped;  // the first kNotedClamps of them, 1-based
};
inline constexpr std::size_t kNotedClamps = 5;

// Reads the counts again, then `recordCount` records of the network's I fields, each value
// scaled into its activation (scaleInput); every record of `scaledInput` ends with the bias input
// 10000, so it holds recordCount x (I + 1) values. False when a count is negative, a value is
// missing or is no number, or a field's range cannot scale it. The table grows only with the
// values actually read, so a false count never allocates more than the file holds.
// When notes are given, they say where a false came from and which records were clamped.
bool readScaledTestData(std::istream& in, const NetworkFile& network,
                        std::vector<std::int16_t>& scaledInput, TestDataNotes* notes = nullptr);

// The same for values already read, recordCount x I of them record by record, NaN for one that is
// no number (TestCells): false when one is, or a field's range cannot scale a value.
bool scaleTestValues(std::span<const float> values, int recordCount, const NetworkFile& network,
                     std::vector<std::int16_t>& scaledInput, TestDataNotes* notes = nullptr);

}  // namespace use
