// The display form, the written form and numeric field formats of numbers.
//
// Digits always come from the exact binary value of the single-precision number widened to
// double, rounded half up at the last digit shown.
#include "console/console.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace console {
namespace {

// The exact decimal expansion of a finite non-negative float: the digits and the position of
// the decimal point within them (digits "125", point 1 = 1.25). A float is an integer of 24 bits
// times 2^(exponent - 24), so 24 - exponent decimals (when positive) hold it exactly.
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal exactDecimal(float magnitude) {
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    int decimals = magnitude == 0.0f ? 0 : std::max(0, 24 - exponent);
    char buffer[256];
    int length =
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(magnitude));
    std::string_view text(buffer, static_cast<std::size_t>(length));
    std::size_t dot = text.find('.');
    Decimal d;
    if (dot == std::string_view::npos) {
        d.digits = text;
        d.point = length;
    } else {
        d.digits.reserve(text.size());
        d.digits.append(text.substr(0, dot)).append(text.substr(dot + 1));
        d.point = static_cast<int>(dot);
    }
    return d;
}

// Keeps the first `keep` digits, rounding half up on the next one; a carry out of the first
// digit adds a digit in front (the point moves with it).
void roundHalfUpAt(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits = "0";
        d.point = 1;
        return;
    }
    if (keep >= static_cast<int>(d.digits.size())) {
        d.digits.append(keep - d.digits.size(), '0');
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
    } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.point;
    }
}

void dropLeadingZeros(Decimal& d) {
    std::size_t first = d.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        d.digits.clear();
        d.point = 0;
        return;
    }
    d.digits.erase(0, first);
    d.point -= static_cast<int>(first);
}

// The number without its sign in the form of the display and written forms: at most 7
// significant digits; exponent form below 0.01 and from 10,000,000 on.
std::string unsignedForm(float magnitude) {
    if (magnitude == 0.0f) return "0";
    if (std::isnan(magnitude)) return "NaN";
    if (std::isinf(magnitude)) return "Inf";
    Decimal d = exactDecimal(magnitude);
    dropLeadingZeros(d);
    roundHalfUpAt(d, 7);
    int exponent = d.point - 1;  // value = d.ddddddd x 10^exponent
    std::size_t last = d.digits.find_last_not_of('0');
    std::string digits = d.digits.substr(0, last + 1);
    std::string out;
    if (exponent >= -2 && exponent <= 6) {
        if (exponent >= 0) {
            if (static_cast<int>(digits.size()) < exponent + 1)
                digits.append(exponent + 1 - digits.size(), '0');
            out = digits.substr(0, exponent + 1);
            if (static_cast<int>(digits.size()) > exponent + 1)
                out += "." + digits.substr(exponent + 1);
        } else {
            out = "." + std::string(-exponent - 1, '0') + digits;
        }
        return out;
    }
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + tail;
}

// The digits of `magnitude` rounded half up at `decimals` places, as exactDecimal and
// roundHalfUpAt give them (leading zeros of the integral part dropped), worked out in double
// precision where that is exact: a float is an integer of 24 bits times a power of 2, so times
// 10^decimals (5^decimals times a power of 2) it is exact up to 12 decimals, and below 2^52 its
// integral and fractional parts are too. False where it is not.
bool roundedDigitsInDouble(float magnitude, int decimals, std::string& integral,
                           std::string& fraction) {
    constexpr double kPowersOfTen[13] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                         1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    if (decimals > 12) return false;
    const double scaled = static_cast<double>(magnitude) * kPowersOfTen[decimals];
    if (!(scaled < 0x1p52)) return false;
    const double whole = std::floor(scaled);
    const std::uint64_t rounded =
        static_cast<std::uint64_t>(whole) + (scaled - whole >= 0.5 ? 1 : 0);
    const std::uint64_t unit = static_cast<std::uint64_t>(kPowersOfTen[decimals]);
    char buffer[24];
    const std::uint64_t integralPart = rounded / unit;
    integral.clear();
    if (integralPart > 0)
        integral.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, integralPart).ptr);
    fraction.clear();
    if (decimals > 0) {
        char* end = std::to_chars(buffer, buffer + sizeof buffer, rounded % unit).ptr;
        fraction.assign(static_cast<std::size_t>(decimals - (end - buffer)), '0');
        fraction.append(buffer, static_cast<std::size_t>(end - buffer));
    }
    return true;
}

bool negative(float value) { return value < 0.0f; }

}  // namespace

std::string writtenForm(float value) {
    return (negative(value) ? "-" : "") + unsignedForm(std::fabs(value));
}

std::string writtenForm(long long value) { return std::to_string(value); }

std::string displayForm(float value) {
    return (negative(value) ? "" : " ") + writtenForm(value) + " ";
}

std::string displayForm(long long value) {
    return (value < 0 ? "" : " ") + writtenForm(value) + " ";
}

std::string formatUsing(std::string_view format, float value) {
    bool plus = !format.empty() && format.front() == '+';
    std::string_view field = plus ? format.substr(1) : format;
    std::size_t dot = field.find('.');
    bool hasPoint = dot != std::string_view::npos;
    std::string_view whole = field.substr(0, dot);
    std::string_view decimals = hasPoint ? field.substr(dot + 1) : std::string_view();
    int before = static_cast<int>(std::count(whole.begin(), whole.end(), '#'));
    int after = static_cast<int>(std::count(decimals.begin(), decimals.end(), '#'));

    bool minus = negative(value);
    std::string sign = plus ? (minus ? "-" : "+") : (minus ? "-" : "");
    if (std::isnan(value) || std::isinf(value)) return "%" + sign + unsignedForm(std::fabs(value));

    std::string integral, fraction;
    if (!roundedDigitsInDouble(std::fabs(value), after, integral, fraction)) {
        Decimal d = exactDecimal(std::fabs(value));
        roundHalfUpAt(d, d.point + after);
        integral = d.digits.substr(0, d.point);
        fraction = d.digits.substr(d.point);
        std::size_t first = integral.find_first_not_of('0');
        integral = first == std::string::npos ? "" : integral.substr(first);
    }
    // With no decimals shown the zero is the number's only digit: it is never dropped.
    if (integral.empty() && after == 0) integral = "0";

    int positions = before + (plus ? 1 : 0);
    int needed = static_cast<int>(sign.size() + integral.size());
    std::string out;
    if (needed > positions) {
        out = "%" + sign + integral;
    } else {
        // A free position before the point takes a zero.
        if (integral.empty() && needed < positions) integral = "0";
        std::string number = sign + integral;
        out = std::string(positions - number.size(), ' ') + number;
    }
    if (hasPoint) out += "." + fraction;
    return out;
}

}  // namespace console
