#include "use/test_cells.h"

#include "worksheet/range_reading.h"

#include <cmath>
#include <limits>

namespace use {
namespace {

namespace opcode = rangewriter::opcode;

constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();

// What readSingleItem makes of the cell's text: range data writes a number in digits that read
// back to its very double (-0 as 0), and nothing else as a number.
float singleOf(const rangewriter::CellContent& cell) {
    if (cell.opcode == opcode::kBlank || cell.opcode == opcode::kLabel ||
        cell.opcode == opcode::kString)
        return kNoNumber;
    const auto single = static_cast<float>(cell.number);
    return std::isfinite(single) ? single + 0.0f : kNoNumber;
}

RangeCounts countsOf(const environment::OpenRange& range) {
    // A worksheet's range has at most 8192 rows and 256 columns.
    return {static_cast<std::int16_t>(range.rows), static_cast<std::int16_t>(range.columns)};
}

}  // namespace

std::optional<TestCells> readTestCells(const std::string& path, const std::string& sourceName,
                                       std::string_view rangeName, std::ostream& err) {
    environment::OpenRange range;
    if (!environment::openRange(range, path, sourceName, rangeName, err) ||
        !environment::startRangeCells(range, sourceName, err))
        return std::nullopt;
    TestCells cells{countsOf(range), {}};
    const auto columns = static_cast<std::size_t>(range.columns);
    cells.values.assign(static_cast<std::size_t>(range.rows) * columns, kNoNumber);
    int row = 0, column = 0;
    rangewriter::CellContent cell;
    environment::NextCell next;
    while ((next = environment::nextRangeCell(range, sourceName, err, row, column, cell)) ==
           environment::NextCell::Cell)
        cells.values[static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column)] =
            singleOf(cell);
    if (next != environment::NextCell::End) return std::nullopt;
    return cells;
}

std::optional<RangeCounts> readRangeShape(const std::string& path, const std::string& sourceName,
                                          std::string_view rangeName, std::ostream& err) {
    environment::OpenRange range;
    if (!environment::openRange(range, path, sourceName, rangeName, err)) return std::nullopt;
    return countsOf(range);
}

}  // namespace use
