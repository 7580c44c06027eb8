// The answers of a use run: every test record fed forward, and "results.tva" written from them in
// the written form, as PUTRANGE takes it. The full-screen USE and its command line share them, so
// they give the same files.
#pragma once

#include "use/network_file.h"

#include <cstdint>
#include <string>
#include <vector>

namespace use {

// The scaled test records (I + 1 values each, the bias input last), as readScaledTestData gives
// them.
struct ScaledRecords {
    std::vector<std::int16_t> values;
    std::int16_t recordCount = 0;
};

// The 1-based number of the first record whose arithmetic fails, or 0 when every record can be
// fed forward.
int firstFailingRecord(const NetworkFile& network, const ScaledRecords& records);

// Every record's O answers in worksheet units, record by record, into answers; the 1-based number
// of the first record whose arithmetic fails (the answers then stop before it), or 0.
int answerEveryRecord(const NetworkFile& network, const ScaledRecords& records,
                      std::vector<float>& answers);

// Writes the range-data file `name` through the console's file services: the record count and O,
// then one line of answers per record. Throws console::Failure when it cannot be written.
void writeAnswers(const std::string& name, const NetworkFile& network,
                  const ScaledRecords& records);

}  // namespace use
