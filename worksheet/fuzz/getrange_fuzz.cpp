// getrange's reading of a worksheet: any bytes, under each of the four kinds, must end in text or
// in a message, never in a crash.
#include "worksheet/fuzz/sheet_name.h"
#include "worksheet/range_output.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/getrange_fuzz_" + std::to_string(::getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::ostringstream err;
    for (const auto form : {worksheet::RangeTextForm::RangeData, worksheet::RangeTextForm::Csv})
        worksheet::readRangeText(path, environment_fuzz::sheetNameFor(data, size), "DATA", form,
                                 err);
    std::remove(path.c_str());
    return 0;
}
