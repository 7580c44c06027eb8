// getrange's reading of a worksheet: any bytes, under each of the four kinds, must end in text or
// in a message, never in a crash. The input is the worksheet itself, so real worksheets are seeds:
// its opening record's version picks the kind (a WK1 and a WR1 share one), else its size does.
#include "environment/getrange/range_output.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

const char* sourceNameFor(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"FUZZ.WKS", "FUZZ.WK1", "FUZZ.WRK", "FUZZ.WR1"};
    const unsigned version = size >= 6 ? data[4] | data[5] << 8 : 0;
    if (version == 0x0404) return kNames[0];
    if (version == 0x0405) return kNames[2];
    if (version == 0x0406) return kNames[size % 2 == 0 ? 1 : 3];
    return kNames[size % 4];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/getrange_fuzz_" + std::to_string(::getpid());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::ostringstream err;
    for (const auto form : {environment::RangeTextForm::RangeData, environment::RangeTextForm::Csv})
        environment::readRangeText(path, sourceNameFor(data, size), "DATA", form, err);
    std::remove(path.c_str());
    return 0;
}
