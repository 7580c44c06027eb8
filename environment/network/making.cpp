#include "environment/network/making.h"

#include "use/feed_forward.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <random>

namespace environment {
namespace {

std::string at(std::size_t row, std::size_t column) {
    return " at row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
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
    for (std::size_t k = 0; k <= line.size(); ++k) {
        if (k < line.size() && line[k] == '"') quoted = !quoted;
        if (k == line.size() || (line[k] == ',' && !quoted)) {
            cells.push_back(line.substr(start, k - start));
            start = k + 1;
        }
    }
    return cells;
}

bool readNumber(std::string_view cell, double& value) {
    std::string text(cell);
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    for (char& c : text)
        if (c == 'd' || c == 'D') c = 'e';
    if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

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
    if (lines.size() < std::size_t(rowCount) + 1) {
        table.problem = "The range data ends before its row " + std::to_string(lines.size()) + ".";
        return table;
    }
    for (int r = 0; r < rowCount; ++r) {
        const std::vector<std::string_view> cells = cellsOf(lines[r + 1]);
        if (cells.size() != std::size_t(columnCount)) {
            table.problem = "Row " + std::to_string(r + 1) + " of the range data has " + std::to_string(cells.size()) +
                            " cells instead of " + std::to_string(columnCount) + ".";
            return table;
        }
        std::vector<double> row;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            double value = 0;
            if (cells[c].empty()) table.problem = "Empty cell" + at(r, c) + ".";
            else if (cells[c][0] == '"') table.problem = "Label where a number belongs" + at(r, c) + ".";
            else if (!readNumber(cells[c], value)) table.problem = "No number (NA, ERR or unreadable)" + at(r, c) + ".";
            if (!table.problem.empty()) return table;
            row.push_back(value);
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

void randomizeWeights(NetworkFile& network, std::uint32_t seed) {
    std::mt19937 generator(seed);
    auto draw = [&generator] {
        const double unit = static_cast<double>(generator()) / 4294967296.0;  // [0, 1)
        return static_cast<std::int32_t>(std::lround((unit - 0.5) * use::kStoredWeightScale));
    };
    network.middleWeight.assign(std::size_t(network.inputCount + 1) * network.middleCount, 0);
    network.outputWeight.assign(std::size_t(network.middleCount + 1) * network.outputCount, 0);
    for (std::int32_t& w : network.middleWeight) w = draw();
    for (std::int32_t& w : network.outputWeight) w = draw();
}

MadeNetwork makeNetwork(const std::vector<std::vector<double>>& rows, int inputs, int middle, int outputs,
                        std::uint32_t seed, std::string_view headerText) {
    MadeNetwork made;
    auto fail = [&made](std::string problem) {
        made.problem = std::move(problem);
        return made;
    };
    const std::string limit = std::to_string(kMaxLayerSize);
    if (inputs < 1 || inputs > kMaxLayerSize) return fail("The number of input fields must lie between 1 and " + limit + ".");
    if (outputs < 1 || outputs > kMaxLayerSize) return fail("The number of output fields must lie between 1 and " + limit + ".");
    if (middle < 1 || middle > kMaxLayerSize) return fail("The number of middle neurons must lie between 1 and " + limit + ".");
    if (rows.empty()) return fail("TRAINDATA holds no records.");
    if (rows.size() > std::size_t(kMaxRecords)) return fail("TRAINDATA holds more than " + std::to_string(kMaxRecords) + " records.");
    const int width = inputs + outputs;
    if (rows[0].size() != std::size_t(width))
        return fail("TRAINDATA has " + std::to_string(rows[0].size()) + " fields, but " + std::to_string(inputs) +
                    " inputs and " + std::to_string(outputs) + " outputs need " + std::to_string(width) + ".");

    NetworkFile& n = made.network;
    n.headerText = std::string(headerText);
    n.patternCount = static_cast<std::int16_t>(rows.size());
    n.inputCount = static_cast<std::int16_t>(inputs);
    n.middleCount = static_cast<std::int16_t>(middle);
    n.outputCount = static_cast<std::int16_t>(outputs);
    std::vector<float> lowest(width, std::numeric_limits<float>::infinity());
    std::vector<float> highest(width, -std::numeric_limits<float>::infinity());
    for (const std::vector<double>& row : rows) {
        if (row.size() != std::size_t(width)) return fail("The TRAINDATA records differ in length.");
        for (int f = 0; f < width; ++f) {
            const float value = static_cast<float>(row[f]);
            if (!std::isfinite(value)) return fail("A TRAINDATA value is too large for the network.");
            lowest[f] = std::min(lowest[f], value);
            highest[f] = std::max(highest[f], value);
        }
    }
    for (int f = 0; f < width; ++f) {
        if (!(lowest[f] < highest[f])) {
            const bool input = f < inputs;
            return fail(std::string(input ? "Input" : "Output") + " field " + std::to_string(input ? f + 1 : f - inputs + 1) +
                        " has the same value in every TRAINDATA record.");
        }
    }
    n.inputMinimum.assign(lowest.begin(), lowest.begin() + inputs);
    n.inputMaximum.assign(highest.begin(), highest.begin() + inputs);
    n.outputMinimum.assign(lowest.begin() + inputs, lowest.end());
    n.outputMaximum.assign(highest.begin() + inputs, highest.end());
    for (const std::vector<double>& row : rows)
        for (int f = 0; f < width; ++f)
            (f < inputs ? n.storedPatternInput : n.storedPatternTarget)
                .push_back(*use::scaleInput(static_cast<float>(row[f]), lowest[f], highest[f]));
    randomizeWeights(n, seed);
    return made;
}

}  // namespace environment
