#include "demo/screens/analysis/screen_drawing.h"

#include "console/console.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace demo {
namespace {

bool withinSingleRange(double value) { return !(std::fabs(value) > FLT_MAX); }  // NaN included

std::size_t roomFor(int column, int lastColumn, std::string_view closing) {
    return static_cast<std::size_t>(lastColumn - column + 1) - closing.size();
}

// "%" and the first of form(7), form(6) ... form(1) (the value with that many significant
// digits) that fits in `width`; the one-digit form where none does.
template <typename Form>
std::string withDigitsThatFit(std::size_t width, Form form) {
    std::string shown;
    for (int digits = 7; digits >= 1; --digits) {
        shown = "%" + form(digits);
        if (shown.size() <= width) break;
    }
    return shown;
}

// The sign the field's form writes before the value: "-", or "+" in a field of "+" format.
std::string signOf(std::string_view format, double value) {
    if (value < 0) return "-";
    return format.starts_with('+') ? "+" : "";
}

// "%" and the value in at most `width` characters, with the sign its field writes: the field's
// form with fewer and fewer decimals, then the display form's digits, then fewer of them.
std::string overflowForm(std::string_view format, double value, std::size_t width) {
    const std::string sign = signOf(format, value);
    if (withinSingleRange(value)) {
        const auto single = static_cast<float>(value);
        const std::size_t point = format.find('.');
        const std::string_view whole = format.substr(0, point);
        const std::size_t decimals =
            point == std::string_view::npos ? 0 : format.size() - point - 1;
        for (std::size_t d = decimals + 1; d-- > 0;) {
            const std::string shown = console::formatUsing(
                std::string(whole) + (d > 0 ? "." + std::string(d, '#') : ""), single);
            if (shown.size() <= width) return shown;
        }
        const std::string shown = "%" + sign + console::writtenForm(std::fabs(single));
        if (shown.size() <= width) return shown;
    }
    return withDigitsThatFit(width, [value, &sign](int digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*G", digits, std::fabs(value));
        return sign + text;
    });
}

// e^exponent with `digits` significant digits, written as %G writes a large value, for an
// exponent past double precision's exponential: digits and power of ten come from exponent / ln 10.
std::string exponentialDigits(double exponent, int digits) {
    const double decimalExponent = exponent / std::numbers::ln10;
    double power = std::floor(decimalExponent);
    char mantissa[16];
    std::snprintf(mantissa, sizeof mantissa, "%.*f", digits - 1,
                  std::pow(10.0, decimalExponent - power));
    if (mantissa[0] == '1' && mantissa[1] == '0') {  // rounded up to 10
        power = power + 1;
        std::snprintf(mantissa, sizeof mantissa, "%.*f", digits - 1, 1.0);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%sE+%.0f", mantissa, power);
    return text;
}

void printField(int row, int column, const std::string& shown, std::string_view closing) {
    console::printAt(row, column, shown);
    console::printText(closing);
}

}  // namespace

std::string repeated(int count, unsigned char code) {
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

void usingAt(int row, int column, std::string_view format, float value) {
    console::locate(row, column);
    console::printUsing(format, value);
}

void fieldAt(int row, int column, int lastColumn, std::string_view format, double value,
             std::string_view closing) {
    const std::size_t room = roomFor(column, lastColumn, closing);
    std::string shown;
    if (withinSingleRange(value)) shown = console::formatUsing(format, static_cast<float>(value));
    if (shown.empty() || shown.size() > room) shown = overflowForm(format, value, room);
    printField(row, column, shown, closing);
}

void exponentialFieldAt(int row, int column, int lastColumn, std::string_view format,
                        double exponent, std::string_view closing) {
    const double value = std::exp(exponent);
    if (std::isfinite(value) || !std::isfinite(exponent)) {
        fieldAt(row, column, lastColumn, format, value, closing);
        return;
    }
    const std::size_t room = roomFor(column, lastColumn, closing);
    const std::string sign = signOf(format, 1.0);
    const std::string shown = withDigitsThatFit(
        room, [exponent, &sign](int digits) { return sign + exponentialDigits(exponent, digits); });
    if (shown.size() > room) {  // its power of ten alone is too long: the field's infinity
        fieldAt(row, column, lastColumn, format, INFINITY, closing);
        return;
    }
    printField(row, column, shown, closing);
}

void ruleRow(int row, unsigned char left, unsigned char fill, unsigned char right) {
    console::printAt(row, 1, repeated(1, left) + repeated(78, fill) + repeated(1, right));
}

void codeAt(int row, int column, unsigned char code) {
    console::printAt(row, column, repeated(1, code));
}

// The digits come from one character, so `highest` can be at most 9. With 4, the keys "1" to "4"
// pass.
int waitForChoice(int highest) {
    for (;;) {
        const std::string key = console::waitKey();
        if (key == "\x1b") return 0;
        if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + highest) return key[0] - '0';
    }
}

// The result can index patternTarget without a further check.
int trainedPattern(const NetworkState& state) {
    return state.currentPattern >= 1 && state.currentPattern <= kPatterns ? state.currentPattern
                                                                          : 0;
}

}  // namespace demo
