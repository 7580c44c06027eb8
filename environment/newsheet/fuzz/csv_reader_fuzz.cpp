// The CSV reader on any bytes, under tight and under newsheet's limits: it ends in records or a
// problem, within its limits, never in a crash.
#include "environment/newsheet/csv_reader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const environment::CsvLimits limits :
         {environment::CsvLimits{3, 4, 5}, environment::CsvLimits{}}) {
        const environment::CsvTable table = environment::readCsv(text, limits);
        if (table.records.size() > limits.rows) std::abort();
        for (const auto& record : table.records) {
            if (record.size() > limits.fields) std::abort();
            for (const environment::CsvField& field : record) {
                if (field.text.size() > limits.fieldLength || field.at.line > size + 1)
                    std::abort();
                environment::csvNumber(field.text);
            }
        }
    }
    return 0;
}
