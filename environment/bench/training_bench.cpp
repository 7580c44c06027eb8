// Training speed: stored records presented (forward, backward and weight update) per second, by
// either method; and the time each method takes to a target error.
#include "environment/bench/training_records.h"
#include "environment/network/making.h"
#include "environment/network/training.h"

#include <benchmark/benchmark.h>

namespace {

using namespace environment;

void trainCycles(benchmark::State& state, TrainingMethod method) {
    TrainingRun run = startTraining(benchmarkNetwork(state), method);
    for (auto _ : state) benchmark::DoNotOptimize(trainCycle(run, 10.0));
    state.SetItemsProcessed(state.iterations() * run.network.patternCount);
}

void trainingRecords(benchmark::State& state) { trainCycles(state, TrainingMethod::Incremental); }
void rpropTrainingRecords(benchmark::State& state) { trainCycles(state, TrainingMethod::Rprop); }
BENCHMARK(trainingRecords)->Apply(trainingShapes);
BENCHMARK(rpropTrainingRecords)->Apply(trainingShapes);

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
