// The range-data check pass on any bytes; a file that passes must then read whole in the write
// pass, cell by cell.
#include "worksheet/fuzz/fuzz_scratch.h"
#include "worksheet/range_data.h"

#include <ostream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace worksheet;
    const std::string path = fuzzing::scratchFolder() + "/d.tva";
    fuzzing::writeWhole(path, data, size);
    std::ostream messages(nullptr);
    RangeDataFile file;
    RangeDataSummary summary;
    if (checkRangeData(file, path, summary, messages)) {
        for (unsigned r = 0; r < summary.rowCount; ++r) {
            for (unsigned c = 0; c < summary.columnCount; ++c) {
                CellValue value;
                if (!readCellValue(file, c + 1 == summary.columnCount, value, messages)) {
                    std::abort();
                }
                if (value.recordLength != 5 + value.bodyLength) std::abort();
            }
        }
    }
    closeRangeData(file);
    return 0;
}
