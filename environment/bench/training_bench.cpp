// Training speed: stored records presented (forward, backward and weight update) per second.
#include "environment/bench/training_records.h"
#include "environment/network/making.h"
#include "environment/network/training.h"

#include <benchmark/benchmark.h>

namespace {

using namespace environment;

void trainingRecords(benchmark::State& state) {
    const int inputs = static_cast<int>(state.range(0)), middle = static_cast<int>(state.range(1)),
              outputs = static_cast<int>(state.range(2)),
              records = static_cast<int>(state.range(3));
    const MadeNetwork made = makeNetwork(benchmarkRecords(records, inputs + outputs), inputs,
                                         middle, outputs, 5, "bench");
    TrainingRun run = startTraining(made.network);
    for (auto _ : state) benchmark::DoNotOptimize(trainCycle(run, 10.0));
    state.SetItemsProcessed(state.iterations() * records);
}

// Exclusive or, the colour-mixing sample, and a worksheet-sized task.
BENCHMARK(trainingRecords)->Args({2, 4, 1, 4})->Args({3, 5, 7, 7})->Args({20, 30, 5, 500});

}  // namespace
