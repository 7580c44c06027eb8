// Items of a stream read by the console's list-input rules (console/list_input.h), with the
// range checks of the network file's item types.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace use {

// Reads the next text item and the separator after it; false at the end of the input and for an
// item longer than any the formats hold (console::kMaxItemLength).
bool readTextItem(std::istream& in, std::string& text);

// Reads the next number (optional sign, digits with at most one point, optional exponent marked
// E or D) and the separator after it; false when the item is empty, is no number, is longer than
// console::kMaxItemLength, or the input has ended.
bool readNumberItem(std::istream& in, double& value);

// A number rounded to the nearest integer (halves to even) that lies in [minimum, maximum]; false
// otherwise.
bool readIntegerItem(std::istream& in, long long minimum, long long maximum, long long& value);

// A number in the range of a single-precision real (a magnitude too small for it reads as 0).
bool readSingleItem(std::istream& in, float& value);

}  // namespace use
