/*
 * Builds a new network from training records in two stages that share no state. The first cuts
 * range-data text into lines and cells and turns them into rows of finite doubles. The second
 * takes such rows, checks the counts, finds each field's range in single precision, scales the
 * records into those ranges and draws the starting weights. Each step relies on what the one
 * before it has ruled out, so their order matters. Failures travel as a sentence in `problem`,
 * which a caller has to test before using the rest of the result.
 */
#include "environment/network/making.h"

#include "use/feed_forward.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace environment {
namespace {

// Takes 0-based indexes and shows them 1-based, the header line not counted: at(0, 2) gives " at
// row 1, column 3". The leading blank lets callers append it directly.
std::string at(std::size_t row, std::size_t column) {
    return " at row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// The lines are views into `text`, so they last no longer than its characters do. A line end that
// closes the text adds no empty line: "1,1", CR LF, "5", CR LF gives two lines.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    // Control-Z ends the text as in DOS files; whatever follows it is ignored.
    const std::size_t end = text.find('\x1a');
    if (end != std::string_view::npos) text = text.substr(0, end);
    while (!text.empty()) {
        std::size_t cut = text.find('\n');
        std::string_view line = text.substr(0, cut);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
    return lines;
}

// Four characters hold at most 9999, so the count cannot overflow an int. The whole text has to be
// used up, so "12 " or "3,4" fails.
bool readCount(std::string_view text, int& count) {
    if (text.empty() || text.size() > 4) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), count);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// The cells of one line; a comma inside a quoted label does not split it.
std::vector<std::string_view> cellsOf(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    bool quoted = false;
    // Runs one step past the last character so that the final cell is stored too. An empty line
    // therefore gives one empty cell, and "1,,2" gives three cells.
    for (std::size_t k = 0; k <= line.size(); ++k) {
        if (k < line.size() && line[k] == '"') quoted = !quoted;
        if (k == line.size() || (line[k] == ',' && !quoted)) {
            cells.push_back(line.substr(start, k - start));
            start = k + 1;
        }
    }
    return cells;
}

// Accepts D as well as E before an exponent, so "1.5D3" reads as 1500. A leading plus sign is
// dropped first because std::from_chars refuses one.
bool readNumber(std::string_view cell, double& value) {
    std::string text(cell);
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    for (char& c : text)
        if (c == 'd' || c == 'D') c = 'e';
    // Without this test std::from_chars would take words such as "inf" and "nan" as numbers.
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos)
        return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           std::isfinite(value);
}

}  // namespace

// Lines after the announced rows are ignored. On failure the table may still hold the rows read
// before the faulty one.
NumberTable readNumberTable(std::string_view text) {
    NumberTable table;
    const std::vector<std::string_view> lines = linesOf(text);
    int rowCount = 0, columnCount = 0;
    const std::size_t comma = lines.empty() ? std::string_view::npos : lines[0].find(',');
    if (comma == std::string_view::npos || !readCount(lines[0].substr(0, comma), rowCount) ||
        !readCount(lines[0].substr(comma + 1), columnCount)) {
        table.problem = "The range data has no valid \"rows,columns\" header.";
        return table;
    }
    // The header is one of the lines, so lines.size() is also the 1-based number of the first
    // missing row: a header announcing 3 rows and followed by 2 makes 3 lines, and row 3 is named.
    if (lines.size() < std::size_t(rowCount) + 1) {
        table.problem = "The range data ends before its row " + std::to_string(lines.size()) + ".";
        return table;
    }
    for (int r = 0; r < rowCount; ++r) {
        const std::vector<std::string_view> cells = cellsOf(lines[r + 1]);
        if (cells.size() != std::size_t(columnCount)) {
            table.problem = "Row " + std::to_string(r + 1) + " of the range data has " +
                            std::to_string(cells.size()) + " cells instead of " +
                            std::to_string(columnCount) + ".";
            return table;
        }
        std::vector<double> row;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            double value = 0;
            if (cells[c].empty())
                table.problem = "Empty cell" + at(r, c) + ".";
            else if (cells[c][0] == '"')
                table.problem = "Label where a number belongs" + at(r, c) + ".";
            else if (!readNumber(cells[c], value))
                table.problem = "No number (NA, ERR or unreadable)" + at(r, c) + ".";
            // Stops at the first bad cell, so the message names the earliest one in reading order.
            if (!table.problem.empty()) return table;
            row.push_back(value);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

// The layer counts must be set beforehand, as they give the table sizes. One seed gives the same
// weights each time: the standard fixes the output of std::mt19937, and the scaling is done here
// because the results of the library's distributions vary between implementations.
void randomizeWeights(NetworkFile& network, std::uint32_t seed) {
    std::mt19937 generator(seed);
    auto draw = [&generator] {
        // The generator yields 0 to 2^32 - 1, so a draw of 0 stores -5,000,000 (-0.5), and one of
        // 3 x 2^30 gives 0.75 and stores 2,500,000.
        const double unit = static_cast<double>(generator()) / 4294967296.0;  // [0, 1)
        return static_cast<std::int32_t>(std::lround((unit - 0.5) * use::kStoredWeightScale));
    };
    // The extra row in each table holds the weights of the constant full activation fed to every
    // neuron. With 3 inputs, 4 middle neurons and 2 outputs the tables hold 16 and 10 weights.
    network.middleWeight.assign(std::size_t(network.inputCount + 1) * network.middleCount, 0);
    network.outputWeight.assign(std::size_t(network.middleCount + 1) * network.outputCount, 0);
    // Swapping these two loops would give a different network for the same seed.
    for (std::int32_t& w : network.middleWeight) w = draw();
    for (std::int32_t& w : network.outputWeight) w = draw();
}

namespace {

// Why the counts given cannot make a network from `rows`, or "".
std::string shapeProblem(const std::vector<std::vector<double>>& rows, int inputs, int middle,
                         int outputs) {
    const std::string limit = std::to_string(kMaxLayerSize);
    if (inputs < 1 || inputs > kMaxLayerSize)
        return "The number of input fields must lie between 1 and " + limit + ".";
    if (outputs < 1 || outputs > kMaxLayerSize)
        return "The number of output fields must lie between 1 and " + limit + ".";
    if (middle < 1 || middle > kMaxLayerSize)
        return "The number of middle neurons must lie between 1 and " + limit + ".";
    // Has to come before rows[0] is read below.
    if (rows.empty()) return "TRAINDATA holds no records.";
    if (rows.size() > std::size_t(kMaxRecords))
        return "TRAINDATA holds more than " + std::to_string(kMaxRecords) + " records.";
    // Both counts are within the limit by now, so the sum cannot overflow. Only the first record's
    // width is compared here; fieldRanges checks the others.
    const int width = inputs + outputs;
    if (rows[0].size() != std::size_t(width))
        return "TRAINDATA has " + std::to_string(rows[0].size()) + " fields, but " +
               std::to_string(inputs) + " inputs and " + std::to_string(outputs) +
               " outputs need " + std::to_string(width) + ".";
    return "";
}

// The smallest and largest value of every field, in single precision as the network stores them.
struct FieldRanges {
    // One entry per field in record order, the inputs first and then the outputs.
    std::vector<float> lowest, highest;
    std::string problem;  // "" when every record has the width and its values fit
};

FieldRanges fieldRanges(const std::vector<std::vector<double>>& rows, int width) {
    // Starting from the infinities makes the first record set both ends of every range.
    FieldRanges ranges{std::vector<float>(width, std::numeric_limits<float>::infinity()),
                       std::vector<float>(width, -std::numeric_limits<float>::infinity()), ""};
    for (const std::vector<double>& row : rows) {
        if (row.size() != std::size_t(width)) {
            ranges.problem = "The TRAINDATA records differ in length.";
            return ranges;
        }
        for (int f = 0; f < width; ++f) {
            // The range is taken after narrowing, so that it matches what is stored. A finite
            // double such as 1e39 fails the test below, and 16777216 and 16777217 become the same
            // float, which can leave a field without a range.
            const float value = static_cast<float>(row[f]);
            if (!std::isfinite(value)) {
                ranges.problem = "A TRAINDATA value is too large for the network.";
                return ranges;
            }
            ranges.lowest[f] = std::min(ranges.lowest[f], value);
            ranges.highest[f] = std::max(ranges.highest[f], value);
        }
    }
    return ranges;
}

// Names the first field whose every record holds the same value, or "".
std::string constantFieldProblem(const FieldRanges& ranges, int inputs) {
    // Inputs and outputs are numbered separately: with 3 inputs, index 4 is reported as output
    // field 2.
    for (std::size_t f = 0; f < ranges.lowest.size(); ++f) {
        if (ranges.lowest[f] < ranges.highest[f]) continue;
        const bool input = int(f) < inputs;
        return std::string(input ? "Input" : "Output") + " field " +
               std::to_string(input ? int(f) + 1 : int(f) - inputs + 1) +
               " has the same value in every TRAINDATA record.";
    }
    return "";
}

// The ranges and the records scaled into them, inputs and targets apart.
void storeRecords(NetworkFile& n, const std::vector<std::vector<double>>& rows,
                  const FieldRanges& ranges) {
    // Needs inputCount already set in the network, and ranges whose minimum lies below their
    // maximum.
    const int inputs = n.inputCount;
    n.inputMinimum.assign(ranges.lowest.begin(), ranges.lowest.begin() + inputs);
    n.inputMaximum.assign(ranges.highest.begin(), ranges.highest.begin() + inputs);
    n.outputMinimum.assign(ranges.lowest.begin() + inputs, ranges.lowest.end());
    n.outputMaximum.assign(ranges.highest.begin() + inputs, ranges.highest.end());
    // Values are appended record by record, the layout recordInputs and recordTargets index into.
    // The scaled value is dereferenced without a test, which rests on makeNetwork having refused
    // constant fields and on each value lying within its own field's range.
    for (const std::vector<double>& row : rows)
        for (std::size_t f = 0; f < row.size(); ++f)
            (int(f) < inputs ? n.storedPatternInput : n.storedPatternTarget)
                .push_back(*use::scaleInput(static_cast<float>(row[f]), ranges.lowest[f],
                                            ranges.highest[f]));
}

}  // namespace

MadeNetwork makeNetwork(const std::vector<std::vector<double>>& rows, int inputs, int middle,
                        int outputs, std::uint32_t seed, std::string_view headerText) {
    MadeNetwork made;
    made.problem = shapeProblem(rows, inputs, middle, outputs);
    if (!made.problem.empty()) return made;
    const FieldRanges ranges = fieldRanges(rows, inputs + outputs);
    // The ranges' own problem goes first: after an early return they are incomplete, and a field
    // still at its starting infinities would be reported as constant.
    made.problem = ranges.problem.empty() ? constantFieldProblem(ranges, inputs) : ranges.problem;
    if (!made.problem.empty()) return made;

    NetworkFile& n = made.network;
    n.headerText = std::string(headerText);
    // shapeProblem has limited these counts to 8192 and 256, so none is cut by the narrowing.
    n.patternCount = static_cast<std::int16_t>(rows.size());
    n.inputCount = static_cast<std::int16_t>(inputs);
    n.middleCount = static_cast<std::int16_t>(middle);
    n.outputCount = static_cast<std::int16_t>(outputs);
    // Both calls read the counts just stored, so they have to follow them.
    storeRecords(n, rows, ranges);
    randomizeWeights(n, seed);
    return made;
}

}  // namespace environment
