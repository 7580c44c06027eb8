// The records network making is measured on, shared with the peer benchmarks in bench/ so that
// both train on the very same values.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace environment {

inline std::vector<std::vector<double>> benchmarkRecords(int count, int width,
                                                         std::uint32_t seed = 11) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    std::vector<std::vector<double>> rows(count, std::vector<double>(width));
    for (auto& row : rows)
        for (double& v : row) v = value(generator);
    return rows;
}

}  // namespace environment
