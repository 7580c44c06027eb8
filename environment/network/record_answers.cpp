/*
 * Answers a batch of records with training's layer kernel. The weights are divided and padded
 * once, before the loop; each record then passes through feedLayer twice, the middle activations
 * of the first pass feeding the second. The sums and middle buffers are reused from record to
 * record, so the records run one after another.
 */
#include "environment/network/record_answers.h"

#include "environment/network/training_steps.h"

namespace environment {
namespace {

using training_steps::rowLength;

// A layer's weight terms, W / 10000 cut toward zero as USE divides them, in rows of `row`
// (the layer's width padded as training pads it), the padding 0.
std::vector<std::int32_t> termsOf(const std::vector<std::int32_t>& weights, std::size_t rows,
                                  std::size_t neurons, std::size_t row) {
    // The source is packed and the result padded: with 3 neurons and a row of 8, the weight at k =
    // 1, n = 2 moves from index 5 to index 10.
    std::vector<std::int32_t> terms(rows * row, 0);
    for (std::size_t k = 0; k < rows; ++k)
        for (std::size_t n = 0; n < neurons; ++n)
            terms[k * row + n] = weights[k * neurons + n] / use::kWeightDivisor;
    return terms;
}

// One layer for one record: the sums in training's order, then the activations.
WITH_VECTOR_CLONES void feedLayer(const std::vector<std::int32_t>& terms, const std::int16_t* from,
                                  std::size_t rows, std::size_t neurons, std::size_t row,
                                  std::vector<std::int32_t>& sums, std::int16_t* to) {
    // The sums take up the whole padded row, but only `neurons` activations are written, so `to`
    // needs no padding.
    training_steps::layerSums(terms.data(), from, rows, sums.data(), row);
    activationsOf(std::span(sums).first(neurons), std::span(to, neurons));
}

}  // namespace

bool feedForwardRecords(const use::NetworkFile& network, std::span<const std::int16_t> scaledInputs,
                        std::vector<std::int16_t>& scaledOutputs) {
    if (!use::weightSumsInRange(network)) return false;
    const auto inputs = std::size_t(network.inputCount) + 1;
    const auto middles = std::size_t(network.middleCount);
    const auto outputs = std::size_t(network.outputCount);
    const std::size_t middleRow = rowLength(middles), outputRow = rowLength(outputs);
    const std::vector<std::int32_t> middleTerms =
        termsOf(network.middleWeight, inputs, middles, middleRow);
    const std::vector<std::int32_t> outputTerms =
        termsOf(network.outputWeight, middles + 1, outputs, outputRow);
    std::vector<std::int32_t> sums(std::max(middleRow, outputRow));
    // The last element is the bias neuron: feedLayer writes just the first `middles` values, so it
    // stays at full activation for every record.
    std::vector<std::int16_t> middle(middles + 1, use::kFullActivation);
    // An incomplete record at the end is dropped: 10 values at 4 a record give 2 records.
    const std::size_t records = scaledInputs.size() / inputs;
    scaledOutputs.resize(records * outputs);
    for (std::size_t r = 0; r < records; ++r) {
        feedLayer(middleTerms, scaledInputs.data() + r * inputs, inputs, middles, middleRow, sums,
                  middle.data());
        feedLayer(outputTerms, middle.data(), middles + 1, outputs, outputRow, sums,
                  scaledOutputs.data() + r * outputs);
    }
    return true;
}

}  // namespace environment
