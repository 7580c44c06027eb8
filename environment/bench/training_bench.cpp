// Training speed: stored records presented (forward, backward and weight update) per second, by
// either method; the time each method takes to a target error; and how often it gets to train's
// default stop on the data sets of classes.
#include "environment/bench/training_records.h"
#include "environment/network/making.h"
#include "environment/network/stop_rule.h"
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

// Every seed of the task trained until `done`(progress) or the task's limit of cycles, per
// iteration, with the tolerance `tolerancePercent`.
template <typename Done>
void trainEverySeed(benchmark::State& state, const TargetTask& task, TrainingMethod method,
                    double tolerancePercent, Done done) {
    if (task.rows.empty()) {
        state.SkipWithError("no records (ORVALE_CLASS_DATA names no folder of them)");
        return;
    }
    const std::vector<NetworkFile> networks = startingNetworks(task);
    TargetRuns runs;
    for (auto _ : state) {
        runs = {};
        for (const NetworkFile& network : networks) {
            TrainingRun run = startTraining(network, method);
            TrainingProgress progress;
            do progress = trainCycle(run, tolerancePercent);
            while (!done(progress) && progress.cycle < task.cycleLimit);
            runs.add(progress.cycle, done(progress), progress.meanSquaredError);
        }
    }
    runs.report(state, task);
}

void timeToTarget(benchmark::State& state, const TargetTask& task, TrainingMethod method) {
    trainEverySeed(state, task, method, 10.0, [&task](const TrainingProgress& progress) {
        return progress.meanSquaredError <= task.targetError;
    });
}

TIME_TO_TARGET_TASKS(timeToTarget, incremental, TrainingMethod::Incremental);
TIME_TO_TARGET_TASKS(timeToTarget, rprop, TrainingMethod::Rprop);

// Train's default stop, average error 1 % with every record within 10 %, within 200,000 cycles.
void toDefaultStop(benchmark::State& state, TargetTask task, TrainingMethod method) {
    task.cycleLimit = 200'000;
    trainEverySeed(
        state, task, method, kDefaultStopRule.tolerancePercent,
        [](const TrainingProgress& progress) { return stopReached(progress, kDefaultStopRule); });
}

CLASS_TASKS(toDefaultStop, incremental, TrainingMethod::Incremental);
CLASS_TASKS(toDefaultStop, rprop, TrainingMethod::Rprop);

}  // namespace
