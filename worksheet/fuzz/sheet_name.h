// The worksheet name a fuzz input is read under. The input is the worksheet itself, so real
// worksheets are seeds: its opening record's version picks the kind (a WK1 and a WR1 share one),
// else its size does.
#pragma once

#include <cstddef>
#include <cstdint>

namespace environment_fuzz {

inline const char* sheetNameFor(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"FUZZ.WKS", "FUZZ.WK1", "FUZZ.WRK", "FUZZ.WR1"};
    const unsigned version = size >= 6 ? data[4] | data[5] << 8 : 0;
    if (version == 0x0404) return kNames[0];
    if (version == 0x0405) return kNames[2];
    if (version == 0x0406) return kNames[size % 2 == 0 ? 1 : 3];
    return kNames[size % 4];
}

}  // namespace environment_fuzz
