// Drawing and key helpers shared by the analysis screens.
#pragma once

#include "demo/engine/network.h"

#include <string>
#include <string_view>

namespace demo {

// `count` copies of the code page 437 character.
std::string repeated(int count, unsigned char code);
// The value through the numeric field format at (row, column).
void usingAt(int row, int column, std::string_view format, float value);
// The value through the numeric field format at (row, column), then the closing text, all within
// the columns up to `lastColumn`. Where the format's overflow form would reach past it, "%" and
// the sign the format writes stand before the value with fewer decimals, then before its display
// form (beyond a single's range seven significant digits), with fewer digits where even that is
// too wide.
void fieldAt(int row, int column, int lastColumn, std::string_view format, double value,
             std::string_view closing = "");
// e^exponent as fieldAt shows it; past double precision's range (an exponent above about 709)
// "%" and its significant digits worked out from the exponent, as many as fit, and where not even
// its power of ten fits, the field's form of infinity.
void exponentialFieldAt(int row, int column, int lastColumn, std::string_view format,
                        double exponent, std::string_view closing = "");
// Row-wide rule: `left` at column 1, 78 x `fill`, `right` at column 80.
void ruleRow(int row, unsigned char left, unsigned char fill, unsigned char right);
// One character at (row, column).
void codeAt(int row, int column, unsigned char code);
// Waits for a digit key "1" to the highest or Esc; returns the digit, or 0 for Esc. Every other
// key is ignored.
int waitForChoice(int highest);
// The pattern of the last training step, for its targets; 0 (a row of zero targets) when the
// counter holds none.
int trainedPattern(const NetworkState& state);

}  // namespace demo
