#include "worksheet/csv_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace worksheet {

char* writeCsvNumber(char* out, double value) {
    const double magnitude = std::fabs(value);
    // The fixed form's shortest text that reads back holds the same digits as the shortest
    // exponent form wherever the leading digit stands no further out than this.
    const bool plain = value == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
    // A whole number there has exactly its integer's digits, which are quicker to write so.
    if (plain && value != 0 && value == std::trunc(value))
        return std::to_chars(out, out + kCsvNumberRoom, static_cast<std::int64_t>(value)).ptr;
    return std::to_chars(out, out + kCsvNumberRoom, value,
                         plain ? std::chars_format::fixed : std::chars_format::scientific)
        .ptr;
}

}  // namespace worksheet
