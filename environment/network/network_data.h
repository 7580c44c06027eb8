// A network file as the environment makes it: the layer sizes, the range of every field, the
// stored training records in the 0..10000 activation scale and the two weight tables, in the
// order and form that USE reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace environment {

// Activations and stored records run from 0 to kFullActivation (0.0 to 1.0).
inline constexpr int kFullActivation = 10000;
// A stored weight W stands for W / kWeightScale; USE counts it as W / kWeightStep (truncated).
inline constexpr double kWeightScale = 10000000.0;
inline constexpr std::int32_t kWeightStep = 10000;
// USE's sums are 32-bit: the truncated weights into one neuron must sum (in absolute value) to
// less than this, so that the sum of weight x activation terms stays in range.
inline constexpr std::int64_t kWeightSumLimit = 214748;

struct NetworkData {
    std::string headerText;             // no double quote in it
    int inputCount = 0;                 // I
    int middleCount = 0;                // H
    int outputCount = 0;                // O
    std::int32_t cyclesTrained = 0;     // the file's extraLong: training cycles run so far
    std::int16_t extraInt[3] = {0, 0, 0};
    float lastAverageError = 0;         // extraReal1: in percent of the output range
    float lastMaximumError = 0;         // extraReal2
    float targetError = 0;              // extraReal3
    std::vector<float> inputMinimum, inputMaximum;    // I each
    std::vector<float> outputMinimum, outputMaximum;  // O each
    // P records of I inputs then O targets, each 0..10000.
    std::vector<std::int16_t> records;
    // (I + 1) x H, input (bias last) outer; and (H + 1) x O, middle neuron (bias last) outer.
    std::vector<std::int32_t> middleWeight;
    std::vector<std::int32_t> outputWeight;

    int recordCount() const;
    int recordWidth() const { return inputCount + outputCount; }
    std::int32_t& middle(int input, int neuron) { return middleWeight[input * middleCount + neuron]; }
    std::int32_t middle(int input, int neuron) const { return middleWeight[input * middleCount + neuron]; }
    std::int32_t& output(int neuron, int out) { return outputWeight[neuron * outputCount + out]; }
    std::int32_t output(int neuron, int out) const { return outputWeight[neuron * outputCount + out]; }
};

// Largest layer the environment makes or trains (a worksheet has 256 columns).
inline constexpr int kMaxLayerSize = 256;
// Largest number of stored records (a worksheet has 8192 rows).
inline constexpr int kMaxRecords = 8192;

// Returns "" when the network keeps every rule USE relies on (counts, tables of the right sizes,
// minimum below maximum for every field, records in 0..10000, the 32-bit weight-sum bound),
// else a sentence naming the first rule broken.
std::string checkNetwork(const NetworkData& network);

// Returns the whole file text, CR LF line ends, each item group on its own line.
std::string formatNetworkFile(const NetworkData& network);

// Writes the file through a temporary file in the same folder and a rename, so that an earlier
// file of that name stays whole until the new one is complete. Returns "" or what went wrong.
std::string saveNetworkFile(const std::string& path, const NetworkData& network);

}  // namespace environment
