// Items of a sequential text file read by the list-input rules of the PC's INPUT statement: items
// are separated by commas or line ends, leading blanks and line ends are skipped, a number also
// ends at a blank, and a text item is enclosed in double quotes or runs to the next comma or line
// end. A Ctrl-Z (0x1A) ends the input. No console is needed, so tools outside the full-screen
// programs read the same files the same way.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace use {

// Reads the next text item and the separator after it; false at the end of the input or when a
// quoted item has no closing quote. Trailing blanks of an unquoted item are dropped.
bool readTextItem(std::istream& in, std::string& text);

// Reads the next number (optional sign, digits with at most one point, optional exponent marked
// E or D) and the separator after it; false when the item is empty, is no number, or the input
// has ended.
bool readNumberItem(std::istream& in, double& value);

// A number rounded to the nearest integer (halves to even) that lies in [minimum, maximum]; false
// otherwise.
bool readIntegerItem(std::istream& in, long long minimum, long long maximum, long long& value);

// A number in the range of a single-precision real (a magnitude too small for it reads as 0).
bool readSingleItem(std::istream& in, float& value);

}  // namespace use
