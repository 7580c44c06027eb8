// Numbers as getrange writes them into CSV, for the spreadsheet programs that read it: the fewest
// significant digits that read back to the very same double, as a plain decimal where a
// spreadsheet user expects one ("0.0001", "123456.25"), in exponent form beyond ("1e-06",
// "1.5e+20").
#pragma once

#include <cstddef>

namespace worksheet {

// Room enough for any number writeCsvNumber writes.
constexpr std::size_t kCsvNumberRoom = 32;

// Writes the finite value at out (kCsvNumberRoom bytes of room): a plain decimal when its
// magnitude lies from 1e-5 up to below 1e15, else the exponent form; zero as "0" or "-0". Returns
// the end of what it wrote.
char* writeCsvNumber(char* out, double value);

}  // namespace worksheet
