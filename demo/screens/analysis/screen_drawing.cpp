/*
 * Small helpers that place text, numbers and box characters on the console and turn keys into
 * choices, shared by the analysis screens. They keep no state of their own.
 */
#include "demo/screens/analysis/screen_drawing.h"

#include "console/console.h"

namespace demo {

std::string repeated(int count, unsigned char code) {
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

void usingAt(int row, int column, std::string_view format, float value) {
    console::locate(row, column);
    console::printUsing(format, value);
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
