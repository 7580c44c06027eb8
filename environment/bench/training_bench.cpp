// Training speed: stored records presented (forward, backward and weight update) per second, by
// either method; and the time each method takes to a target error.
#include "environment/bench/training_records.h"
#include "environment/network/making.h"
#include "environment/network/training.h"

#include <benchmark/benchmark.h>

namespace {

using namespace environment;

void trainCycles(benchmark::State& state, TrainingMethod method) {
    const int inputs = static_cast<int>(state.range(0)), middle = static_cast<int>(state.range(1)),
              outputs = static_cast<int>(state.range(2)),
              records = static_cast<int>(state.range(3));
    const MadeNetwork made = makeNetwork(benchmarkRecords(records, inputs + outputs), inputs,
                                         middle, outputs, 5, "bench");
    TrainingRun run = startTraining(made.network, method);
    for (auto _ : state) benchmark::DoNotOptimize(trainCycle(run, 10.0));
    state.SetItemsProcessed(state.iterations() * records);
}

void trainingRecords(benchmark::State& state) { trainCycles(state, TrainingMethod::Incremental); }
void rpropTrainingRecords(benchmark::State& state) { trainCycles(state, TrainingMethod::Rprop); }

// Exclusive or, the colour-mixing sample, a worksheet-sized task and a wide one.
BENCHMARK(trainingRecords)
    ->Args({2, 4, 1, 4})
    ->Args({3, 5, 7, 7})
    ->Args({20, 30, 5, 500})
    ->Args({100, 100, 10, 500});
BENCHMARK(rpropTrainingRecords)
    ->Args({2, 4, 1, 4})
    ->Args({3, 5, 7, 7})
    ->Args({20, 30, 5, 500})
    ->Args({100, 100, 10, 500});

// Every seed of the task trained to its target error, per iteration.
void timeToTarget(benchmark::State& state, const TargetTask& task, TrainingMethod method) {
    if (task.rows.empty()) {
        state.SkipWithError("no records (ORVALE_BREAST_CANCER_CSV names none)");
        return;
    }
    const std::vector<NetworkFile> networks = startingNetworks(task);
    TargetRuns runs;
    for (auto _ : state) {
        runs = {};
        for (const NetworkFile& network : networks) {
            TrainingRun run = startTraining(network, method);
            TrainingProgress progress;
            do progress = trainCycle(run, 10.0);
            while (progress.meanSquaredError > task.targetError &&
                   progress.cycle < task.cycleLimit);
            runs.add(progress.cycle, progress.meanSquaredError <= task.targetError,
                     progress.meanSquaredError);
        }
    }
    runs.report(state, task);
}

TIME_TO_TARGET_TASKS(timeToTarget, incremental, TrainingMethod::Incremental);
TIME_TO_TARGET_TASKS(timeToTarget, rprop, TrainingMethod::Rprop);

}  // namespace
