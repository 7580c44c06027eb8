/*
 * Turns a float or double into its shortest written form: to_chars picks the digits in scientific
 * form, and fromScientific moves the point or rewrites the exponent. NaN, infinities and zero are
 * answered before that step.
 */
#include "worksheet/number_text.h"

#include <charconv>
#include <cmath>
#include <string>

namespace worksheet {
namespace {

// Decimal exponents (of the leading digit) written without the exponent form.
constexpr int kLowestPlainExponent = -8;
constexpr int kHighestPlainExponent = 14;

// `scientific` holds the shortest round-trip digits in to_chars' scientific form, e.g.
// "-1.25e-03"; it is rearranged into the written form.
std::string fromScientific(const std::string& scientific) {
    std::string sign;
    std::size_t pos = 0;
    if (scientific[0] == '-') {
        sign = "-";
        pos = 1;
    }
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (std::size_t k = pos; k < e; ++k) {
        if (scientific[k] != '.') digits += scientific[k];
    }
    const int exponent = std::stoi(scientific.substr(e + 1));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (digits == "0") return "0";

    // The exponent is that of the leading digit, so 1e14 is written out in full while 1e15 becomes
    // "1E+15".
    if (exponent < kLowestPlainExponent || exponent > kHighestPlainExponent) {
        std::string text = sign + digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        text += exponent < 0 ? "E-" : "E+";
        // Pads to two exponent digits, as in "1E-09".
        if (magnitude < 10) text += "0";
        return text + std::to_string(magnitude);
    }
    const int count = static_cast<int>(digits.size());
    // "-1.25e-03" has digits "125" and exponent -3, so two zeros follow the point: "-.00125".
    if (exponent < 0) return sign + "." + std::string(-exponent - 1, '0') + digits;
    // "1.5e+03" needs four places for two digits, giving "1500".
    if (exponent + 1 >= count) return sign + digits + std::string(exponent + 1 - count, '0');
    return sign + digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// Real stays the caller's type because widening a float first would yield extra digits: 0.1f gives
// ".1".
template <typename Real>
std::string written(Real value) {
    if (std::isnan(value)) return "NA";
    if (std::isinf(value)) return "ERR";
    if (value == 0) return "0";
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    // to_chars writes no terminating NUL, so result.ptr marks the end.
    return fromScientific(std::string(buffer, result.ptr));
}

}  // namespace

std::string shortestWrittenForm(double value) { return written(value); }
std::string shortestWrittenForm(float value) { return written(value); }

}  // namespace worksheet
