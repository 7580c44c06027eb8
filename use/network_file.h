// The network file (".NET"): one trained three-layer back-propagation network of any size, as a
// sequential text file of items read by the list-input rules (use/list_input.h). Line breaks only
// separate items; the reader takes them one after another in this order:
//
//   headerText                                   text
//   patternCount P, inputCount I,
//   middleCount H, outputCount O                 16-bit integers
//   extraLong                                    32-bit integer
//   extraInt[3]                                  16-bit integers
//   extraReal[3]                                 single-precision reals
//   (inputMinimum, inputMaximum) for each of I   reals
//   (outputMinimum, outputMaximum) for each of O reals
//   for each of P records: I inputs, O targets   16-bit integers
//   middleWeight[i][h], i = 1 .. I + 1 (outer)   32-bit integers; row I + 1 is the bias input
//   outputWeight[h][j], h = 1 .. H + 1 (outer)   32-bit integers; row H + 1 is the bias neuron
//
// Anything after the last weight is ignored. Activations are integers 0 .. 10000 for 0.0 .. 1.0; a
// stored weight W stands for W / 10,000,000 and is used as W / 10000 cut toward zero.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace use {

// Activation 1.0; the bias input and the bias middle neuron always have it.
inline constexpr std::int32_t kFullActivation = 10'000;
// A stored weight is the real weight times this, rounded to an integer.
inline constexpr std::int32_t kStoredWeightScale = 10'000'000;
// The reader uses a stored weight divided by this, the fraction cut off toward zero.
inline constexpr std::int32_t kWeightDivisor = 10'000;
// For every neuron, the sum of |W / kWeightDivisor| over the weights leading into it stays below
// this, so the 32-bit sums of the feed-forward stay in range (real weights summing under 214.748).
inline constexpr std::int32_t kWeightTermSumLimit = 214'748;
// Items 1-5 (header text and the four counts) are read before the rest.
inline constexpr int kHeadItemCount = 5;

// Number of items a file with these counts holds: 12 + 2I + 2O + P(I + O) + (I + 1)H + (H + 1)O.
long long networkItemCount(long long inputs, long long middles, long long outputs,
                           long long patterns);

struct NetworkFile {
    std::string headerText;
    std::int16_t patternCount = 0;  // P
    std::int16_t inputCount = 0;    // I
    std::int16_t middleCount = 0;   // H, not counting the bias neuron
    std::int16_t outputCount = 0;   // O
    std::int32_t extraLong = 0;
    std::array<std::int16_t, 3> extraInt{};
    std::array<float, 3> extraReal{};
    std::vector<float> inputMinimum, inputMaximum;    // I each
    std::vector<float> outputMinimum, outputMaximum;  // O each
    std::vector<std::int16_t> storedPatternInput;     // P x I, record by record
    std::vector<std::int16_t> storedPatternTarget;    // P x O, record by record
    std::vector<std::int32_t> middleWeight;           // (I + 1) x H: [i][h] at i * H + h (0-based)
    std::vector<std::int32_t> outputWeight;           // (H + 1) x O: [h][j] at h * O + j (0-based)
};

// Reads items 1-5 from the stream's position into `network` (the counts as read, unchecked);
// false when an item is missing or does not fit its type.
bool readNetworkHead(std::istream& in, NetworkFile& network);

// Reads items 6-13 after readNetworkHead. The counts are checked first (none negative, and the
// rest of the stream long enough for the items they call for, at least two bytes an item), so an
// absurd count never allocates a table; false on any failure, the tables then left empty.
bool readNetworkBody(std::istream& in, NetworkFile& network);

// Opens the file (its name found in any case, as on the PC) and reads both stages; nullopt when
// it cannot be opened or read.
std::optional<NetworkFile> readNetworkFile(const std::filesystem::path& name);

// True when every input field's minimum lies below its maximum, so its scaling can be computed.
bool inputRangesUsable(const NetworkFile& network);

// True when the weights leading into every middle and output neuron keep the sum of
// |W / kWeightDivisor| below kWeightTermSumLimit.
bool weightSumsInRange(const NetworkFile& network);

// The file's text, one group per line with CR LF ends; reals in the shortest form that reads
// back to the same value; the header quoted (a double quote in it is written as an apostrophe).
// The tables must have the shapes the counts give.
std::string networkFileText(const NetworkFile& network);

}  // namespace use
