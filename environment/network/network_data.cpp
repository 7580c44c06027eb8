#include "environment/network/network_data.h"

#include "environment/number_text/number_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace environment {
namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string line;
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k > 0) line += ",";
        line += items[k];
    }
    return line + "\r\n";
}

template <typename Integer>
std::string integers(const Integer* values, int count) {
    std::vector<std::string> items;
    for (int k = 0; k < count; ++k) items.push_back(std::to_string(values[k]));
    return joined(items);
}

std::string weightSumRule(const NetworkData& n) {
    for (int h = 0; h < n.middleCount; ++h) {
        std::int64_t sum = 0;
        for (int i = 0; i <= n.inputCount; ++i) sum += std::llabs(n.middle(i, h) / kWeightStep);
        if (sum >= kWeightSumLimit) return "the weights into middle neuron " + std::to_string(h + 1) + " are too large";
    }
    for (int j = 0; j < n.outputCount; ++j) {
        std::int64_t sum = 0;
        for (int h = 0; h <= n.middleCount; ++h) sum += std::llabs(n.output(h, j) / kWeightStep);
        if (sum >= kWeightSumLimit) return "the weights into output neuron " + std::to_string(j + 1) + " are too large";
    }
    return "";
}

}  // namespace

int NetworkData::recordCount() const {
    const int width = recordWidth();
    return width > 0 ? static_cast<int>(records.size()) / width : 0;
}

std::string checkNetwork(const NetworkData& n) {
    if (n.inputCount < 1 || n.inputCount > kMaxLayerSize || n.middleCount < 1 || n.middleCount > kMaxLayerSize ||
        n.outputCount < 1 || n.outputCount > kMaxLayerSize)
        return "the layer sizes must lie between 1 and " + std::to_string(kMaxLayerSize);
    if (n.headerText.find('"') != std::string::npos || n.headerText.find_first_of("\r\n") != std::string::npos)
        return "the header text holds a double quote or a line end";
    if (n.inputMinimum.size() != std::size_t(n.inputCount) || n.inputMaximum.size() != std::size_t(n.inputCount) ||
        n.outputMinimum.size() != std::size_t(n.outputCount) || n.outputMaximum.size() != std::size_t(n.outputCount))
        return "the field ranges do not match the layer sizes";
    if (n.records.size() % std::size_t(n.recordWidth()) != 0 || n.recordCount() > kMaxRecords)
        return "the stored records do not match the layer sizes";
    if (n.middleWeight.size() != std::size_t((n.inputCount + 1) * n.middleCount) ||
        n.outputWeight.size() != std::size_t((n.middleCount + 1) * n.outputCount))
        return "the weight tables do not match the layer sizes";
    for (int i = 0; i < n.inputCount; ++i)
        if (!(n.inputMinimum[i] < n.inputMaximum[i])) return "input field " + std::to_string(i + 1) + " has no range";
    for (int j = 0; j < n.outputCount; ++j)
        if (!(n.outputMinimum[j] < n.outputMaximum[j])) return "output field " + std::to_string(j + 1) + " has no range";
    for (std::int16_t value : n.records)
        if (value < 0 || value > kFullActivation) return "a stored record lies outside 0 to 10000";
    return weightSumRule(n);
}

std::string formatNetworkFile(const NetworkData& n) {
    std::string text = "\"" + n.headerText + "\"\r\n";
    text += joined({std::to_string(n.recordCount()), std::to_string(n.inputCount), std::to_string(n.middleCount),
                    std::to_string(n.outputCount)});
    text += joined({std::to_string(n.cyclesTrained), std::to_string(n.extraInt[0]), std::to_string(n.extraInt[1]),
                    std::to_string(n.extraInt[2]), shortestWrittenForm(n.lastAverageError),
                    shortestWrittenForm(n.lastMaximumError), shortestWrittenForm(n.targetError)});
    for (int i = 0; i < n.inputCount; ++i)
        text += joined({shortestWrittenForm(n.inputMinimum[i]), shortestWrittenForm(n.inputMaximum[i])});
    for (int j = 0; j < n.outputCount; ++j)
        text += joined({shortestWrittenForm(n.outputMinimum[j]), shortestWrittenForm(n.outputMaximum[j])});
    for (int p = 0; p < n.recordCount(); ++p) text += integers(&n.records[std::size_t(p) * n.recordWidth()], n.recordWidth());
    for (int i = 0; i <= n.inputCount; ++i) text += integers(&n.middleWeight[std::size_t(i) * n.middleCount], n.middleCount);
    for (int h = 0; h <= n.middleCount; ++h) text += integers(&n.outputWeight[std::size_t(h) * n.outputCount], n.outputCount);
    return text;
}

std::string saveNetworkFile(const std::string& path, const NetworkData& network) {
    const std::string problem = checkNetwork(network);
    if (!problem.empty()) return "the network is not sound: " + problem;
    const std::string text = formatNetworkFile(network);
    const std::string temporary = path + ".new";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return "cannot create " + temporary + ": " + std::strerror(errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0 &&
                         ::fsync(fileno(file)) == 0;
    const int savedErrno = errno;
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return "cannot write " + temporary + ": " + std::strerror(written ? errno : savedErrno);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return "cannot replace " + path + ": " + reason;
    }
    return "";
}

}  // namespace environment
