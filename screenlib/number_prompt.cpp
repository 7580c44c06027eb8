#include "screenlib/number_prompt.h"

#include "screenlib/boxes.h"

#include <cstdio>

namespace environment {
namespace {

// Longest answer: 3 digits for a count up to 256, "100.5" for a percentage.
constexpr int kWholeDigits = 3;
constexpr int kDecimalCharacters = 5;

std::string numberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The answer askNumber gave (digits, at most one point, a few characters) as a number: read digit
// by digit, as the web page's C++ library has no floating-point from_chars.
std::optional<double> valueOf(const std::string& answer, const NumberRange& range) {
    if (answer.empty() || answer == ".") return range.fallback;
    double value = 0, scale = 1;
    bool afterPoint = false;
    for (char c : answer) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint) scale /= 10;
        value = afterPoint ? value + (c - '0') * scale : value * 10 + (c - '0');
    }
    if (value < range.low || value > range.high) return std::nullopt;
    return value;
}

// The range as a message says it: "between 1 and 256", or "1" when low and high are one.
std::string rangeText(const NumberRange& range) {
    if (range.low == range.high) return numberText(range.low);
    return "between " + numberText(range.low) + " and " + numberText(range.high);
}

}  // namespace

std::optional<double> askNumberIn(std::string_view prompt, std::string_view what,
                                  const NumberRange& range) {
    for (;;) {
        const std::optional<std::string> answer =
            askNumber(prompt, range.decimals ? kDecimalCharacters : kWholeDigits, range.decimals);
        if (!answer) return std::nullopt;
        if (const std::optional<double> value = valueOf(*answer, range)) return value;
        const std::string verb = range.low == range.high ? " must be " : " must lie ";
        showMessage(std::string(what) + verb + rangeText(range) + ".", EarlyKeys::Discarded);
    }
}

}  // namespace environment
