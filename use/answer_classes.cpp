/*
 * Reads class names from a worksheet's CLASSES range and turns rows of numeric outputs into class
 * labels. A name's position in the list is the output column it stands for, so the order in which
 * readClassNames collects names decides what withClassColumn writes. A failed read gives nullopt,
 * while a worksheet without the range gives an empty list.
 */
#include "use/answer_classes.h"

#include "worksheet/csv_number.h"

#include <strings.h>
#include <ostream>

namespace use {

using worksheet::RangeCells;

std::optional<std::vector<std::string>> readClassNames(const std::string& path,
                                                       const std::string& sourceName,
                                                       std::ostream& err) {
    const std::optional<std::vector<worksheet::RangeName>> names =
        worksheet::readRangeNames(path, sourceName, err);
    if (!names) return std::nullopt;
    std::vector<std::string> classes;
    bool named = false;
    for (const worksheet::RangeName& name : *names)
        named = named || ::strcasecmp(name.name.c_str(), "CLASSES") == 0;
    if (!named) return classes;
    const std::optional<RangeCells> range = worksheet::readRange(path, sourceName, "CLASSES", err);
    if (!range) return std::nullopt;
    // Blank cells are passed over without leaving a gap: the cells A, blank, B give two classes,
    // and B stands for column 1.
    for (const auto& [place, cell] : range->cells) {
        if (cell.opcode == worksheet::opcode::kLabel || cell.opcode == worksheet::opcode::kString) {
            classes.push_back(cell.text);
        } else if (cell.opcode != worksheet::opcode::kBlank) {
            char text[worksheet::kCsvNumberRoom];
            classes.emplace_back(text, worksheet::writeCsvNumber(text, cell.number));
        }
    }
    return classes;
}

bool holdsNumber(const worksheet::CellContent& cell) {
    return cell.opcode == worksheet::opcode::kNumber ||
           cell.opcode == worksheet::opcode::kInteger || cell.opcode == worksheet::opcode::kFormula;
}

std::size_t winningColumn(std::span<const double> values) {
    std::size_t best = 0;
    // With >= a later equal value takes over: 0.2, 0.9, 0.9 gives 2.
    for (std::size_t k = 1; k < values.size(); ++k)
        if (values[k] >= values[best]) best = k;
    return best;
}

RangeCells withClassColumn(const RangeCells& range, const std::vector<std::string>& classes) {
    RangeCells widened = range;
    ++widened.columns;
    std::vector<double> row;
    for (int r = 0; r < range.rows; ++r) {
        row.clear();
        for (int c = 0; c < range.columns; ++c) {
            const auto cell = range.cells.find({r, c});
            // A missing or non-numeric cell leaves the row short, so the size check below passes
            // it over.
            if (cell == range.cells.end() || !holdsNumber(cell->second)) break;
            row.push_back(cell->second.number);
        }
        if (row.size() != classes.size()) continue;
        worksheet::CellContent label;
        label.opcode = worksheet::opcode::kLabel;
        label.prefix = '\'';
        label.text = classes[winningColumn(row)];
        // Columns count from 0, so range.columns is the index of the added one: 5 columns put the
        // label at 5.
        widened.cells[{r, range.columns}] = label;
    }
    return widened;
}

}  // namespace use
