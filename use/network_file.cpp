#include "use/network_file.h"

#include "use/input_file.h"
#include "use/list_input.h"
#include "worksheet/number_text.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <limits>

namespace use {

namespace {

constexpr long long kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr long long kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr long long kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr long long kInt32Max = std::numeric_limits<std::int32_t>::max();

// A fraction is rounded, halves to even, so 2.5 reads as 2, while 40000 fails. On failure value
// keeps what it had.
bool readInt16(std::istream& in, std::int16_t& value) {
    long long read = 0;
    if (!readIntegerItem(in, kInt16Min, kInt16Max, read)) return false;
    value = static_cast<std::int16_t>(read);
    return true;
}

bool readInt32(std::istream& in, std::int32_t& value) {
    long long read = 0;
    if (!readIntegerItem(in, kInt32Min, kInt32Max, read)) return false;
    value = static_cast<std::int32_t>(read);
    return true;
}

// Sizes the table first, so a failure midway leaves the items after it at zero; readNetworkBody
// then empties the tables.
template <typename T, typename Reader>
bool readTable(std::istream& in, std::vector<T>& table, std::size_t count, Reader read) {
    table.assign(count, T{});
    for (T& item : table) {
        if (!read(in, item)) return false;
    }
    return true;
}

// Bytes between the stream's position and its end; -1 when the stream cannot tell.
long long bytesLeft(std::istream& in) {
    std::streampos here = in.tellg();
    if (here == std::streampos(-1)) return -1;
    in.seekg(0, std::ios::end);
    std::streampos end = in.tellg();
    // Back to where the head ended, since the body is read from this same position.
    in.seekg(here);
    if (end == std::streampos(-1) || !in) return -1;
    return static_cast<long long>(end - here);
}

// Every item but the last needs a character and a separator.
bool countsFitStream(std::istream& in, const NetworkFile& n) {
    // A negative count must be refused here: readBodyItems casts the counts to std::size_t, where
    // -1 would become a huge size.
    if (n.patternCount < 0 || n.inputCount < 0 || n.middleCount < 0 || n.outputCount < 0) {
        return false;
    }
    // The counts are 16-bit values, so their products fit easily in long long.
    long long items = networkItemCount(n.inputCount, n.middleCount, n.outputCount, n.patternCount) -
                      kHeadItemCount;
    long long available = bytesLeft(in);
    // Three items need at least 5 bytes, as in "1,2,3". A short file that claims huge counts
    // therefore fails before memory is taken for its tables.
    return available >= 0 && 2 * items - 1 <= available;
}

// Items 6-8: the extra long, the three extra integers and the three extra reals.
bool readExtras(std::istream& in, NetworkFile& n) {
    if (!readInt32(in, n.extraLong)) return false;
    for (std::int16_t& value : n.extraInt) {
        if (!readInt16(in, value)) return false;
    }
    for (float& value : n.extraReal) {
        if (!readSingleItem(in, value)) return false;
    }
    return true;
}

// count (minimum, maximum) pairs of reals, one field's pair after the other.
bool readFieldRanges(std::istream& in, std::vector<float>& minimum, std::vector<float>& maximum,
                     std::size_t count) {
    minimum.assign(count, 0.0f);
    maximum.assign(count, 0.0f);
    for (std::size_t k = 0; k < count; ++k) {
        // The file interleaves the ends (minimum 0, maximum 0, minimum 1, ...), while memory keeps
        // two parallel arrays with the same index.
        if (!readSingleItem(in, minimum[k]) || !readSingleItem(in, maximum[k])) return false;
    }
    return true;
}

// The stored records: each one's inputs, then its targets.
bool readPatternRecords(std::istream& in, NetworkFile& n, std::size_t patterns, std::size_t inputs,
                        std::size_t outputs) {
    // Both tables are flat with one row per record: with 3 inputs, input 1 of record 2 is at 2 * 3
    // + 1 = 7.
    n.storedPatternInput.assign(patterns * inputs, 0);
    n.storedPatternTarget.assign(patterns * outputs, 0);
    for (std::size_t p = 0; p < patterns; ++p) {
        for (std::size_t i = 0; i < inputs; ++i) {
            if (!readInt16(in, n.storedPatternInput[p * inputs + i])) return false;
        }
        for (std::size_t j = 0; j < outputs; ++j) {
            if (!readInt16(in, n.storedPatternTarget[p * outputs + j])) return false;
        }
    }
    return true;
}

bool readBodyItems(std::istream& in, NetworkFile& n) {
    std::size_t inputs = static_cast<std::size_t>(n.inputCount);
    std::size_t middles = static_cast<std::size_t>(n.middleCount);
    std::size_t outputs = static_cast<std::size_t>(n.outputCount);
    std::size_t patterns = static_cast<std::size_t>(n.patternCount);
    // && works from left to right, so this chain is the file's item order, and the first failure
    // stops the reading. The weight tables have a row for each source neuron plus a last one for
    // the bias, and a column for each receiving neuron.
    return readExtras(in, n) && readFieldRanges(in, n.inputMinimum, n.inputMaximum, inputs) &&
           readFieldRanges(in, n.outputMinimum, n.outputMaximum, outputs) &&
           readPatternRecords(in, n, patterns, inputs, outputs) &&
           readTable(in, n.middleWeight, (inputs + 1) * middles, readInt32) &&
           readTable(in, n.outputWeight, (middles + 1) * outputs, readInt32);
}

// The counts and the extra items stay as read, so after a failed body the counts may no longer
// match the empty tables.
void clearTables(NetworkFile& n) {
    n.inputMinimum.clear();
    n.inputMaximum.clear();
    n.outputMinimum.clear();
    n.outputMaximum.clear();
    n.storedPatternInput.clear();
    n.storedPatternTarget.clear();
    n.middleWeight.clear();
    n.outputWeight.clear();
}

// Adds the magnitudes of one neuron's weights, each divided and cut toward zero just as
// weightedSum does. Signs can't cancel here, so the total bounds each partial sum, whatever the
// order of the terms.
bool termSumBelowLimit(const std::vector<std::int32_t>& weights, std::size_t rows,
                       std::size_t columns, std::size_t column) {
    long long sum = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        sum += std::llabs(weights[row * columns + column] / kWeightDivisor);
    }
    return sum < kWeightTermSumLimit;
}

template <typename T>
void appendLine(std::string& text, const T* values, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        if (k > 0) text += ',';
        if constexpr (std::is_floating_point_v<T>)
            text += worksheet::shortestWrittenForm(values[k]);
        else
            text += std::to_string(values[k]);
    }
    text += "\r\n";
}

}  // namespace

long long networkItemCount(long long inputs, long long middles, long long outputs,
                           long long patterns) {
    // The 12 are the five head items and the seven extras. With 2 inputs, 3 middles, 1 output and
    // 4 patterns: 12 + 4 + 2 + 12 + 9 + 4 = 43.
    return 12 + 2 * inputs + 2 * outputs + patterns * (inputs + outputs) + (inputs + 1) * middles +
           (middles + 1) * outputs;
}

bool readNetworkHead(std::istream& in, NetworkFile& network) {
    return readTextItem(in, network.headerText) && readInt16(in, network.patternCount) &&
           readInt16(in, network.inputCount) && readInt16(in, network.middleCount) &&
           readInt16(in, network.outputCount);
}

// On failure no half-filled table is left behind.
bool readNetworkBody(std::istream& in, NetworkFile& network) {
    if (countsFitStream(in, network) && readBodyItems(in, network)) return true;
    clearTables(network);
    return false;
}

// nullopt covers a file that can't be opened as well as a bad head or body; the caller can't tell
// which.
std::optional<NetworkFile> readNetworkFile(const std::filesystem::path& name) {
    std::ifstream in;
    NetworkFile network;
    if (!openInputFile(in, name.string()) || !readNetworkHead(in, network) ||
        !readNetworkBody(in, network))
        return std::nullopt;
    return network;
}

bool inputRangesUsable(const NetworkFile& network) {
    for (std::size_t i = 0; i < network.inputMinimum.size(); ++i) {
        // Equal ends would make scaleInput divide by zero. Written as a negated <, the test also
        // refuses a NaN.
        if (!(network.inputMinimum[i] < network.inputMaximum[i])) return false;
    }
    return true;
}

bool weightSumsInRange(const NetworkFile& network) {
    std::size_t inputs = static_cast<std::size_t>(network.inputCount);
    std::size_t middles = static_cast<std::size_t>(network.middleCount);
    std::size_t outputs = static_cast<std::size_t>(network.outputCount);
    for (std::size_t h = 0; h < middles; ++h) {
        // inputs + 1 rows, because the bias weight adds to the sum like the others.
        if (!termSumBelowLimit(network.middleWeight, inputs + 1, middles, h)) return false;
    }
    for (std::size_t j = 0; j < outputs; ++j) {
        if (!termSumBelowLimit(network.outputWeight, middles + 1, outputs, j)) return false;
    }
    return true;
}

// The tables must be as long as the counts say, since the records and weights are addressed by the
// counts alone.
std::string networkFileText(const NetworkFile& n) {
    std::string header = n.headerText;
    for (char& c : header) {
        // A double quote inside the header would end the quoted text early, so it becomes a single
        // quote and does not come back on reading.
        if (c == '"') c = '\'';
    }
    std::string text = "\"" + header + "\"\r\n";
    std::int16_t counts[] = {n.patternCount, n.inputCount, n.middleCount, n.outputCount};
    appendLine(text, counts, 4);
    appendLine(text, &n.extraLong, 1);
    appendLine(text, n.extraInt.data(), n.extraInt.size());
    appendLine(text, n.extraReal.data(), n.extraReal.size());
    std::vector<float> ranges;
    for (std::size_t i = 0; i < n.inputMinimum.size(); ++i) {
        ranges.push_back(n.inputMinimum[i]);
        ranges.push_back(n.inputMaximum[i]);
    }
    appendLine(text, ranges.data(), ranges.size());
    ranges.clear();
    for (std::size_t j = 0; j < n.outputMinimum.size(); ++j) {
        ranges.push_back(n.outputMinimum[j]);
        ranges.push_back(n.outputMaximum[j]);
    }
    appendLine(text, ranges.data(), ranges.size());
    std::size_t inputs = static_cast<std::size_t>(n.inputCount);
    std::size_t outputs = static_cast<std::size_t>(n.outputCount);
    for (std::size_t p = 0; p < static_cast<std::size_t>(n.patternCount); ++p) {
        // One line per record, inputs before targets, as readPatternRecords takes them.
        std::vector<std::int16_t> record(n.storedPatternInput.begin() + p * inputs,
                                         n.storedPatternInput.begin() + (p + 1) * inputs);
        record.insert(record.end(), n.storedPatternTarget.begin() + p * outputs,
                      n.storedPatternTarget.begin() + (p + 1) * outputs);
        appendLine(text, record.data(), record.size());
    }
    std::size_t middles = static_cast<std::size_t>(n.middleCount);
    // <= takes in the bias row, which comes last.
    for (std::size_t i = 0; i <= inputs; ++i)
        appendLine(text, n.middleWeight.data() + i * middles, middles);
    for (std::size_t h = 0; h <= middles; ++h)
        appendLine(text, n.outputWeight.data() + h * outputs, outputs);
    return text;
}

}  // namespace use
