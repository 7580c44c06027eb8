// Training speed: stored records presented (forward, backward and weight update) per second.
#include "environment/network/making.h"
#include "environment/network/training.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace environment;

std::vector<std::vector<double>> randomRecords(int count, int width, std::uint32_t seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(0.0, 100.0);
    std::vector<std::vector<double>> rows(count, std::vector<double>(width));
    for (auto& row : rows)
        for (double& v : row) v = value(generator);
    return rows;
}

void trainingRecords(benchmark::State& state) {
    const int inputs = static_cast<int>(state.range(0)), middle = static_cast<int>(state.range(1)),
              outputs = static_cast<int>(state.range(2)), records = static_cast<int>(state.range(3));
    const MadeNetwork made = makeNetwork(randomRecords(records, inputs + outputs, 11), inputs, middle, outputs, 5, "bench");
    TrainingRun run = startTraining(made.network);
    for (auto _ : state) benchmark::DoNotOptimize(trainCycle(run, 10.0));
    state.SetItemsProcessed(state.iterations() * records);
}

// Exclusive or, the colour-mixing sample, and a worksheet-sized task.
BENCHMARK(trainingRecords)->Args({2, 4, 1, 4})->Args({3, 5, 7, 7})->Args({20, 30, 5, 500});

}  // namespace
