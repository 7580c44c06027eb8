// A cell of a range as newsheet places it into a new worksheet: its value and its place inside
// its range.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace worksheet {

// A cell with its place inside its range (0-based); empty cells have none.
struct RangeCell {
    std::uint16_t row = 0;
    std::uint16_t column = 0;
    bool isLabel = false;
    double number = 0.0;  // NA is -infinity and ERR +infinity, as the worksheet stores them
    std::string label;
};

// Where cells go one at a time: false when a cell could not be taken.
using CellSink = std::function<bool(const RangeCell& cell)>;

}  // namespace worksheet
