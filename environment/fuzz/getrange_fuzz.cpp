// getrange's reading of a worksheet: any bytes, under each of the four kinds, must end in text or
// in a message, never in a crash.
#include "environment/getrange/range_reading.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = "/tmp/getrange_fuzz_" + std::to_string(::getpid());
    static const char* const kNames[] = {"FUZZ.WKS", "FUZZ.WK1", "FUZZ.WRK", "FUZZ.WR1"};
    if (size == 0) return 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);
    std::ostringstream err;
    environment::readRangeAsText(path, kNames[data[0] % 4], "DATA", err);
    return 0;
}
