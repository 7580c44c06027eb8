// The records network making is measured on, shared with the peer benchmarks in bench/ so that
// both train on the very same values: random records, records whose outputs follow from their
// inputs, and the tasks whose time to a target error is measured.
#pragma once

#include "environment/network/making.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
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

// The network of a records/s benchmark, whose arguments are its inputs, middle neurons, outputs
// and records (benchmarkRecords'); its weights from seed 5.
inline NetworkFile benchmarkNetwork(const benchmark::State& state) {
    const int inputs = static_cast<int>(state.range(0)), middle = static_cast<int>(state.range(1)),
              outputs = static_cast<int>(state.range(2)),
              records = static_cast<int>(state.range(3));
    return makeNetwork(benchmarkRecords(records, inputs + outputs), inputs, middle, outputs, 5,
                       "bench")
        .network;
}

// The shapes records/s are measured on: exclusive or, the colour-mixing sample, a worksheet-sized
// task and a wide one.
inline void trainingShapes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Args({2, 4, 1, 4})
        ->Args({3, 5, 7, 7})
        ->Args({20, 30, 5, 500})
        ->Args({100, 100, 10, 500});
}

// Random inputs, each output the mean of every `outputs`-th input from its own on: a smooth
// task a network of any middle width can learn.
inline std::vector<std::vector<double>> learnableRecords(int count, int inputs, int outputs) {
    std::vector<std::vector<double>> rows = benchmarkRecords(count, inputs + outputs);
    for (auto& row : rows)
        for (int j = 0; j < outputs; ++j) {
            double sum = 0;
            int terms = 0;
            for (int i = j; i < inputs; i += outputs, ++terms) sum += row[std::size_t(i)];
            row[std::size_t(inputs + j)] = sum / terms;
        }
    return rows;
}

// A data set of classes as scikit-learn ships it (Debian's python3-sklearn), from the file `name`
// in the folder ORVALE_CLASS_DATA names: a header line (records, fields and the classes' names),
// then the records, each its measurements and its class's number. A record's outputs are its
// class itself where there are two classes, else 1 for its own class and 0 for every other. None
// when the file is not there.
inline std::vector<std::vector<double>> classRecords(const std::string& name, int classes) {
    const char* folder = std::getenv("ORVALE_CLASS_DATA");
    std::vector<std::vector<double>> rows;
    if (folder == nullptr) return rows;
    std::ifstream in(std::string(folder) + "/" + name);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<double> row;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) row.push_back(std::strtod(cell.c_str(), nullptr));
        if (row.empty()) continue;
        const int own = static_cast<int>(row.back());
        if (classes > 2) {
            row.pop_back();
            for (int c = 0; c < classes; ++c) row.push_back(c == own ? 1 : 0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A task trained from `seeds` starting weights (seeds 1, 2, ...) until the mean squared error
// (over records and outputs, in fractions of each output's range) is at most `targetError`, or
// `cycleLimit` cycles have run.
struct TargetTask {
    std::vector<std::vector<double>> rows;
    int inputs, middle, outputs;
    double targetError;
    int seeds;
    int cycleLimit;
};

inline TargetTask exclusiveOrTask() {
    return {{{0, 0, 0}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}}, 2, 4, 1, 0.01, 20, 10000};
}
inline TargetTask randomTask() { return {benchmarkRecords(500, 25), 20, 30, 5, 0.07, 20, 1000}; }
inline TargetTask learnableTask() {
    return {learnableRecords(500, 20, 5), 20, 30, 5, 0.0005, 20, 1000};
}
// The random task's error after a fixed number of cycles: a target never reached.
inline TargetTask randomBudgetTask() {
    TargetTask task = randomTask();
    task.targetError = 0;
    task.seeds = 5;
    task.cycleLimit = 1000;
    return task;
}
// The data sets of classes: three kinds of iris by four measurements of the flower, three wines by
// thirteen of their chemistry, and benign or malignant breast tumours by thirty of their cells.
inline TargetTask irisTask() { return {classRecords("iris.csv", 3), 4, 8, 3, 0.02, 20, 10000}; }
inline TargetTask wineTask() {
    return {classRecords("wine_data.csv", 3), 13, 8, 3, 0.005, 20, 10000};
}
inline TargetTask breastCancerTask() {
    return {classRecords("breast_cancer.csv", 2), 30, 10, 1, 0.02, 20, 1000};
}

// The starting networks of a task, one a seed.
inline std::vector<NetworkFile> startingNetworks(const TargetTask& task) {
    std::vector<NetworkFile> networks;
    for (int seed = 1; seed <= task.seeds; ++seed)
        networks.push_back(makeNetwork(task.rows, task.inputs, task.middle, task.outputs,
                                       std::uint32_t(seed), "bench")
                               .network);
    return networks;
}

// The runs of a task's seeds, added up for the benchmark's counters: the mean cycles a seed took,
// how many seeds reached the target, and the mean error they ended at.
struct TargetRuns {
    double cycles = 0, reached = 0, error = 0;

    void add(double runCycles, bool runReached, double finalError) {
        cycles += runCycles;
        reached += runReached ? 1 : 0;
        error += finalError;
    }
    void report(benchmark::State& state, const TargetTask& task) const {
        state.counters["cycles"] = cycles / task.seeds;
        state.counters["reached"] = reached;
        state.counters["mse"] = error / task.seeds;
        state.counters["seeds"] = task.seeds;
    }
};

}  // namespace environment

// Registers `function`(state, task, method) for every task, as function/TASK_name: each iteration
// trains every seed (exclusive or many times over, the others once a round).
#define TIME_TO_TARGET_TASKS(function, name, method)                                          \
    BENCHMARK_CAPTURE(function, exclusiveOr_##name, environment::exclusiveOrTask(), method)   \
        ->Unit(benchmark::kMillisecond);                                                      \
    BENCHMARK_CAPTURE(function, random_##name, environment::randomTask(), method)             \
        ->Unit(benchmark::kMillisecond)                                                       \
        ->Iterations(1);                                                                      \
    BENCHMARK_CAPTURE(function, randomBudget_##name, environment::randomBudgetTask(), method) \
        ->Unit(benchmark::kMillisecond)                                                       \
        ->Iterations(1);                                                                      \
    BENCHMARK_CAPTURE(function, learnable_##name, environment::learnableTask(), method)       \
        ->Unit(benchmark::kMillisecond)                                                       \
        ->Iterations(1);                                                                      \
    CLASS_TASKS(function, name, method)

// The same for the data sets of classes alone.
#define CLASS_TASKS(function, name, method)                                                   \
    BENCHMARK_CAPTURE(function, iris_##name, environment::irisTask(), method)                 \
        ->Unit(benchmark::kMillisecond)                                                       \
        ->Iterations(1);                                                                      \
    BENCHMARK_CAPTURE(function, wine_##name, environment::wineTask(), method)                 \
        ->Unit(benchmark::kMillisecond)                                                       \
        ->Iterations(1);                                                                      \
    BENCHMARK_CAPTURE(function, breastCancer_##name, environment::breastCancerTask(), method) \
        ->Unit(benchmark::kMillisecond)                                                       \
        ->Iterations(1)
