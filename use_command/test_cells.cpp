/*
 * Fills a flat table of floats from a worksheet range, or takes just the range's size. Both
 * readers open the range first and return nullopt when that fails. Visited cells overwrite a table
 * that starts as NaN, so a cell that is never visited stays no number.
 */
#include "use_command/test_cells.h"

#include "worksheet/range_reading.h"

#include <cmath>
#include <limits>

namespace use {
namespace {

namespace opcode = worksheet::opcode;

constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();

// What readSingleItem makes of the cell's text: range data writes a number in digits that read
// back to its very double (-0 as 0), and nothing else as a number.
float singleOf(double number) {
    // A double too large for a float, such as 1e39, becomes infinity here and so counts as no
    // number; adding 0.0f turns -0 into 0.
    const auto single = static_cast<float>(number);
    return std::isfinite(single) ? single + 0.0f : kNoNumber;
}

float singleOf(const worksheet::CellContent& cell) {
    // Blank, label and string cells are told by their opcode, so whatever their number field holds
    // is not used.
    const bool holdsNumber = cell.opcode != opcode::kBlank && cell.opcode != opcode::kLabel &&
                             cell.opcode != opcode::kString;
    return holdsNumber ? singleOf(cell.number) : kNoNumber;
}

RangeCounts countsOf(const worksheet::OpenRange& range) {
    // A worksheet's range has at most 8192 rows and 256 columns.
    return {static_cast<std::int16_t>(range.rows), static_cast<std::int16_t>(range.columns)};
}

}  // namespace

std::optional<TestCells> readTestCells(const std::string& path, const std::string& sourceName,
                                       std::string_view rangeName, std::ostream& err) {
    worksheet::OpenRange range;
    if (!worksheet::openRange(range, path, sourceName, rangeName, err)) return std::nullopt;
    TestCells cells{countsOf(range), {}};
    const auto columns = static_cast<std::size_t>(range.columns);
    cells.values.assign(static_cast<std::size_t>(range.rows) * columns, kNoNumber);
    // Row 2, column 1 of a range 4 columns wide is element 2 x 4 + 1 = 9.
    const auto at = [&cells, columns](int row, int column) -> float& {
        return cells
            .values[static_cast<std::size_t>(row) * columns + static_cast<std::size_t>(column)];
    };
    const worksheet::NextCell end = worksheet::visitRangeCells(
        range, sourceName, err,
        [&at](int row, int column, double number) { at(row, column) = singleOf(number); },
        [&at](int row, int column, const worksheet::CellContent& cell) {
            at(row, column) = singleOf(cell);
        });
    // An outcome other than End means the visit did not finish, and the values gathered so far are
    // dropped.
    if (end != worksheet::NextCell::End) return std::nullopt;
    return cells;
}

std::optional<RangeCounts> readRangeShape(const std::string& path, const std::string& sourceName,
                                          std::string_view rangeName, std::ostream& err) {
    worksheet::OpenRange range;
    if (!worksheet::openRange(range, path, sourceName, rangeName, err)) return std::nullopt;
    return countsOf(range);
}

}  // namespace use
