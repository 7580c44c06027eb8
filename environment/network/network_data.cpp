/*
 * Tests a network against the rules for a writable file and saves only one that passes. The tests
 * in checkNetwork run in a deliberate order: counts first, then table sizes, and only then the
 * loops that index the tables by those counts. saveNetworkFile runs them before it touches the
 * disk, and both functions answer with a phrase, empty on success.
 */
#include "environment/network/network_data.h"

#include "filelib/replacement.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace environment {
namespace {

bool sized(const auto& table, long long size) {
    return static_cast<long long>(table.size()) == size;
}

}  // namespace

std::string checkNetwork(const NetworkFile& n) {
    const int I = n.inputCount, H = n.middleCount, O = n.outputCount, P = n.patternCount;
    if (I < 1 || I > kMaxLayerSize || H < 1 || H > kMaxLayerSize || O < 1 || O > kMaxLayerSize)
        return "the layer sizes must lie between 1 and " + std::to_string(kMaxLayerSize);
    if (P < 0 || P > kMaxRecords)
        return "the number of stored records lies outside 0 to " + std::to_string(kMaxRecords);
    if (!sized(n.inputMinimum, I) || !sized(n.inputMaximum, I) || !sized(n.outputMinimum, O) ||
        !sized(n.outputMaximum, O))
        return "the field ranges do not match the layer sizes";
    // At the limits a table holds 8192 x 256 = 2,097,152 values; with P = 0 both tables must be
    // empty.
    if (!sized(n.storedPatternInput, 1LL * P * I) || !sized(n.storedPatternTarget, 1LL * P * O))
        return "the stored records do not match the layer sizes";
    // The extra row belongs to the bias: I = 2 and H = 3 need (2 + 1) x 3 = 9 middle weights.
    if (!sized(n.middleWeight, (I + 1LL) * H) || !sized(n.outputWeight, (H + 1LL) * O))
        return "the weight tables do not match the layer sizes";
    // The negated less-than refuses equal limits and also a NaN, which a plain >= test would let
    // through.
    for (int i = 0; i < I; ++i)
        if (!(n.inputMinimum[i] < n.inputMaximum[i]))
            return "input field " + std::to_string(i + 1) + " has no range";
    for (int j = 0; j < O; ++j)
        if (!(n.outputMinimum[j] < n.outputMaximum[j]))
            return "output field " + std::to_string(j + 1) + " has no range";
    for (const auto* table : {&n.storedPatternInput, &n.storedPatternTarget})
        for (std::int16_t value : *table)
            if (value < 0 || value > use::kFullActivation)
                return "a stored record lies outside 0 to 10000";
    if (!use::weightSumsInRange(n))
        return "the weights into a neuron are too large for USE's 32-bit sums";
    return "";
}

std::string saveNetworkFile(const std::string& path, const NetworkFile& network) {
    const std::string problem = checkNetwork(network);
    if (!problem.empty()) return "the network is not sound: " + problem;
    const filelib::Outcome saved = filelib::replaceFile(path, use::networkFileText(network));
    if (saved == filelib::Outcome::NotAFile)
        return "cannot replace " + path + ": not a regular file";
    // errno still has to be the one replaceFile left, so put no other call between the two.
    if (saved != filelib::Outcome::Done)
        return "cannot replace " + path + ": " + std::strerror(errno);
    return "";
}

}  // namespace environment
