// What the round-trip targets compare: cells by place, kind and value, numbers bit for bit (NA
// and ERR are the infinities a worksheet stores for them).
#pragma once

#include "environment/newsheet/range_sources.h"
#include "worksheet/range_reading.h"

#include <bit>
#include <cstdint>

namespace roundtrip {

inline bool sameNumber(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

inline bool sameCells(const environment::RangeContent& a, const environment::RangeContent& b) {
    if (a.rows != b.rows || a.columns != b.columns || a.cells.size() != b.cells.size())
        return false;
    for (std::size_t i = 0; i < a.cells.size(); ++i) {
        const worksheet::RangeCell& x = a.cells[i];
        const worksheet::RangeCell& y = b.cells[i];
        if (x.row != y.row || x.column != y.column || x.isLabel != y.isLabel) return false;
        if (x.isLabel ? x.label != y.label : !sameNumber(x.number, y.number)) return false;
    }
    return true;
}

// Whether the worksheet range holds exactly the cells of `expected` (which may be smaller than the
// range), each where it was put, of its kind and value, and no other cell that is not blank.
inline bool rangeHolds(const worksheet::RangeCells& range,
                       const environment::RangeContent& expected) {
    if (range.rows < expected.rows || range.columns < expected.columns) return false;
    std::size_t filled = 0;
    for (const auto& [place, content] : range.cells)
        filled += content.opcode == worksheet::opcode::kBlank ? 0 : 1;
    if (filled != expected.cells.size()) return false;
    for (const worksheet::RangeCell& cell : expected.cells) {
        const auto found = range.cells.find({cell.row, cell.column});
        if (found == range.cells.end()) return false;
        const worksheet::CellContent& content = found->second;
        const bool isLabel = content.opcode == worksheet::opcode::kLabel;
        if (isLabel != cell.isLabel) return false;
        if (isLabel ? content.text != cell.label : !sameNumber(content.number, cell.number))
            return false;
    }
    return true;
}

}  // namespace roundtrip
