#include "demo/screens/analysis/screen_drawing.h"

#include "console/console.h"

#include <cfloat>
#include <cmath>
#include <cstdio>

namespace demo {
namespace {

bool withinSingleRange(double value) { return !(std::fabs(value) > FLT_MAX); }  // NaN included

// "%" and the value in at most `width` characters: its display form, then without its blanks,
// then with fewer significant digits.
std::string overflowForm(double value, std::size_t width) {
    if (withinSingleRange(value)) {
        const std::string form = console::displayForm(static_cast<float>(value));
        if (1 + form.size() <= width) return "%" + form;
        const std::size_t first = form.find_first_not_of(' ');
        const std::string bare = form.substr(first, form.find_last_not_of(' ') + 1 - first);
        if (1 + bare.size() <= width) return "%" + bare;
    }
    std::string shown;
    for (int digits = 7; digits >= 1; --digits) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*G", digits, value);
        shown = std::string("%") + text;
        if (shown.size() <= width) break;
    }
    return shown;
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
    const auto room = static_cast<std::size_t>(lastColumn - column + 1) - closing.size();
    std::string shown;
    if (withinSingleRange(value)) shown = console::formatUsing(format, static_cast<float>(value));
    if (shown.empty() || shown.size() > room) shown = overflowForm(value, room);
    console::printAt(row, column, shown);
    console::printText(closing);
}

void ruleRow(int row, unsigned char left, unsigned char fill, unsigned char right) {
    console::printAt(row, 1, repeated(1, left) + repeated(78, fill) + repeated(1, right));
}

void codeAt(int row, int column, unsigned char code) {
    console::printAt(row, column, repeated(1, code));
}

int waitForChoice(int highest) {
    for (;;) {
        const std::string key = console::waitKey();
        if (key == "\x1b") return 0;
        if (key.size() == 1 && key[0] >= '1' && key[0] < '1' + highest) return key[0] - '0';
    }
}

int trainedPattern(const NetworkState& state) {
    return state.currentPattern >= 1 && state.currentPattern <= kPatterns ? state.currentPattern
                                                                          : 0;
}

}  // namespace demo
