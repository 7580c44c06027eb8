// Making a new network from training records: the fields' ranges, the records in the activation
// scale, and random starting weights.
#pragma once

#include "environment/network/network_data.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace environment {

// A table of numbers read from range-data text, or the reason it is not one.
struct NumberTable {
    std::vector<std::vector<double>> rows;
    std::string problem;  // "" when the table was read
};

// Reads range-data text (header "rows,columns", then the rows) whose every cell must be a
// number; a label, an empty cell, NA or ERR, or a malformed line gives a problem naming the
// cell by its 1-based row and column.
NumberTable readNumberTable(std::string_view text);

struct MadeNetwork {
    NetworkFile network;
    std::string problem;  // "" when the network was made
};

// Makes a network of `inputs` fields, `middle` neurons and `outputs` fields from `rows` (inputs
// first, then outputs): ranges from the smallest and largest value of each field, the records
// scaled to 0..10000, weights drawn from `seed`. Fails with a problem when the counts do not fit
// the rows or the layer limits, or a field has the same value in every record.
MadeNetwork makeNetwork(const std::vector<std::vector<double>>& rows, int inputs, int middle,
                        int outputs, std::uint32_t seed, std::string_view headerText);

// Draws every weight uniformly from -0.5 .. 0.5 (stored x 10,000,000) from `seed`.
void randomizeWeights(NetworkFile& network, std::uint32_t seed);

}  // namespace environment
