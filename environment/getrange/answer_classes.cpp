/*
 * Turns numeric answers into class names. readClassNames collects the names from a worksheet's
 * CLASSES range, and withClassColumn appends a column holding, for a row made up wholly of
 * numbers, the name winningColumn picks. The link is by position: column k of the answers belongs
 * to entry k of the names, so the two counts must agree.
 */
#include "environment/getrange/answer_classes.h"

#include "environment/getrange/csv_number.h"

#include <strings.h>
#include <ostream>

namespace environment {

std::optional<std::vector<std::string>> readClassNames(const std::string& path,
                                                       const std::string& sourceName,
                                                       std::ostream& err) {
    const std::optional<std::vector<RangeName>> names = readRangeNames(path, sourceName, err);
    if (!names) return std::nullopt;
    std::vector<std::string> classes;
    bool named = false;
    for (const RangeName& name : *names)
        named = named || ::strcasecmp(name.name.c_str(), "CLASSES") == 0;
    // Having no CLASSES range is not a failure: the empty list tells it apart from nullopt, which
    // stands for a failed read.
    if (!named) return classes;
    const std::optional<RangeCells> range = readRange(path, sourceName, "CLASSES", err);
    if (!range) return std::nullopt;
    for (const auto& [place, cell] : range->cells) {
        if (cell.opcode == rangewriter::opcode::kLabel ||
            cell.opcode == rangewriter::opcode::kString) {
            classes.push_back(cell.text);
        } else if (cell.opcode != rangewriter::opcode::kBlank) {
            char text[kCsvNumberRoom];
            classes.emplace_back(text, writeCsvNumber(text, cell.number));
        }
    }
    return classes;
}

std::size_t winningColumn(std::span<const double> values) {
    std::size_t best = 0;
    // With >= a tie goes to the later column: 0.2, 0.7, 0.7 gives 2.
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
            const bool number = cell != range.cells.end() &&
                                (cell->second.opcode == rangewriter::opcode::kNumber ||
                                 cell->second.opcode == rangewriter::opcode::kInteger ||
                                 cell->second.opcode == rangewriter::opcode::kFormula);
            if (!number) break;
            row.push_back(cell->second.number);
        }
        // A blank, label or absent cell ended the loop early, so its row is short and gets no
        // class. classes must not be empty, or a row without numbers would pass here.
        if (row.size() != classes.size()) continue;
        rangewriter::CellContent label;
        label.opcode = rangewriter::opcode::kLabel;
        label.prefix = '\'';
        label.text = classes[winningColumn(row)];
        widened.cells[{r, range.columns}] = label;
    }
    return widened;
}

}  // namespace environment
