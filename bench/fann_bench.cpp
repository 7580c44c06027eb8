// FANN, the peer network making and the pattern step are measured against: incremental training
// (one weight update per record) at learning rate 0.5 and momentum 0.9, and RPROP, FANN's own
// defaults otherwise, on the records the project's benchmarks use, scaled as the project stores
// them; and, for the time to a target, each of FANN's other ways to train at its own defaults,
// so that its fastest is among them. Built against Debian's library and against one built from
// Debian's source with the project's optimisation (side-by-side.sh).
#include "environment/bench/training_records.h"
#include "environment/network/making.h"
#include "environment/sample/colour_sample.h"
#include "use/feed_forward.h"

#include <benchmark/benchmark.h>
#include <floatfann.h>

#include <memory>
#include <vector>

namespace {

using namespace environment;

struct Fann {
    std::unique_ptr<fann, decltype(&fann_destroy)> network{nullptr, fann_destroy};
    std::unique_ptr<fann_train_data, decltype(&fann_destroy_train)> records{nullptr,
                                                                            fann_destroy_train};
};

// A FANN network of the shape given, trained on the stored records of `made` (activations
// 0..10000 as 0..1), starting from the weights of `made` (stored x 10,000,000).
Fann fannFor(const NetworkFile& made, fann_train_enum method = FANN_TRAIN_INCREMENTAL) {
    const unsigned inputs = made.inputCount, middle = unsigned(made.middleCount),
                   outputs = made.outputCount, count = made.patternCount;
    Fann f;
    f.network.reset(fann_create_standard(3, inputs, middle, outputs));
    // FANN numbers the neurons layer by layer, each layer's bias neuron last.
    const unsigned firstMiddle = inputs + 1, firstOutput = firstMiddle + middle + 1;
    for (unsigned i = 0; i <= inputs; ++i)
        for (unsigned h = 0; h < middle; ++h)
            fann_set_weight(
                f.network.get(), i, firstMiddle + h,
                fann_type(made.middleWeight[i * middle + h] / double(use::kStoredWeightScale)));
    for (unsigned h = 0; h <= middle; ++h)
        for (unsigned j = 0; j < outputs; ++j)
            fann_set_weight(
                f.network.get(), firstMiddle + h, firstOutput + j,
                fann_type(made.outputWeight[h * outputs + j] / double(use::kStoredWeightScale)));
    fann_set_training_algorithm(f.network.get(), method);
    fann_set_learning_rate(f.network.get(), 0.5f);
    fann_set_learning_momentum(f.network.get(), 0.9f);
    f.records.reset(fann_create_train(count, inputs, outputs));
    for (unsigned p = 0; p < count; ++p) {
        for (unsigned i = 0; i < inputs; ++i)
            f.records->input[p][i] = made.storedPatternInput[p * inputs + i] / 10000.0f;
        for (unsigned j = 0; j < outputs; ++j)
            f.records->output[p][j] = made.storedPatternTarget[p * outputs + j] / 10000.0f;
    }
    return f;
}

// One training cycle over all records per iteration: the peer of environment_training_bench.
void trainEpochs(benchmark::State& state, bool logistic, fann_train_enum method) {
    Fann f = fannFor(benchmarkNetwork(state), method);
    if (logistic) {
        fann_set_activation_function_hidden(f.network.get(), FANN_SIGMOID);
        fann_set_activation_function_output(f.network.get(), FANN_SIGMOID);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fann_train_epoch(f.network.get(), f.records.get()));
    state.SetItemsProcessed(state.iterations() * f.records->num_data);
}

// As shipped: FANN's stepwise linear approximation of the sigmoid.
void fannTrainingRecords(benchmark::State& state) {
    trainEpochs(state, false, FANN_TRAIN_INCREMENTAL);
}
BENCHMARK(fannTrainingRecords)->Apply(trainingShapes);

// With the logistic function itself, the rule the project computes.
void fannLogisticTrainingRecords(benchmark::State& state) {
    trainEpochs(state, true, FANN_TRAIN_INCREMENTAL);
}
BENCHMARK(fannLogisticTrainingRecords)->Apply(trainingShapes);

// One RPROP epoch per iteration: the peer of the project's RPROP cycles.
void fannRpropTrainingRecords(benchmark::State& state) {
    trainEpochs(state, false, FANN_TRAIN_RPROP);
}
BENCHMARK(fannRpropTrainingRecords)->Apply(trainingShapes);

// One record's forward pass and weight update per iteration on the colour-mixing table: the peer
// of the demonstration's pattern step.
void fannPatternStep(benchmark::State& state) {
    const MadeNetwork made = makeNetwork(colourMixingRecords(), 3, 5, 7, 5, "colours");
    Fann f = fannFor(made.network);
    unsigned p = 0;
    for (auto _ : state) {
        fann_train(f.network.get(), f.records->input[p], f.records->output[p]);
        p = p + 1 == f.records->num_data ? 0 : p + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(fannPatternStep);

// The epochs fann_train_on_data ran, told by its callback at its last report.
unsigned lastEpoch = 0;
int FANN_API noteEpochs(fann* /*network*/, fann_train_data* /*records*/, unsigned /*limit*/,
                        unsigned /*between*/, float /*target*/, unsigned epochs) {
    lastEpoch = epochs;
    return 0;
}

// A way FANN trains: its algorithm, and the learning rate and momentum it trains with.
struct FannSetting {
    fann_train_enum method;
    float learningRate = 0.5f, momentum = 0.9f;
};
// FANN's own ways at its own defaults, learning rate 0.7 and no momentum.
constexpr FannSetting kOwnIncremental{FANN_TRAIN_INCREMENTAL, 0.7f, 0.0f};
constexpr FannSetting kBatch{FANN_TRAIN_BATCH, 0.7f, 0.0f};
constexpr FannSetting kQuickprop{FANN_TRAIN_QUICKPROP, 0.7f, 0.0f};
constexpr FannSetting kSarprop{FANN_TRAIN_SARPROP, 0.7f, 0.0f};

// Trains `network` on `records` until the task's target or its limit of epochs: the epochs run.
// An incremental epoch's own error is met while the weights move, so the network is measured
// after every epoch, as the project measures it after every cycle; a batch epoch's is that of
// the weights before its update, so fann_train_on_data's stop is the same measure.
unsigned trainToTarget(fann* network, fann_train_data* records, const TargetTask& task) {
    const auto limit = unsigned(task.cycleLimit);
    if (fann_get_training_algorithm(network) != FANN_TRAIN_INCREMENTAL) {
        fann_set_callback(network, noteEpochs);
        // Reports only at the first and the last epoch, so that the callback costs nothing.
        fann_train_on_data(network, records, limit, limit, float(task.targetError));
        return lastEpoch;
    }
    unsigned epochs = 0;
    do {
        fann_train_epoch(network, records);
        ++epochs;
    } while (fann_test_data(network, records) > task.targetError && epochs < limit);
    return epochs;
}

// The peer of the project's timeToTarget: every seed's starting weights (the project's own)
// trained by FANN to the task's target error; its mean squared error, as FANN measures it, has
// the same scale.
void fannTimeToTarget(benchmark::State& state, const TargetTask& task, FannSetting setting) {
    if (task.rows.empty()) {
        state.SkipWithError("no records (ORVALE_CLASS_DATA names no folder of them)");
        return;
    }
    std::vector<Fann> starts;
    for (const NetworkFile& network : startingNetworks(task)) {
        starts.push_back(fannFor(network, setting.method));
        fann_set_learning_rate(starts.back().network.get(), setting.learningRate);
        fann_set_learning_momentum(starts.back().network.get(), setting.momentum);
    }
    TargetRuns runs;
    for (auto _ : state) {
        runs = {};
        for (const Fann& start : starts) {
            const std::unique_ptr<fann, decltype(&fann_destroy)> network(
                fann_copy(start.network.get()), fann_destroy);
            // fann_copy keeps every parameter but the training algorithm.
            fann_set_training_algorithm(network.get(), setting.method);
            const unsigned epochs = trainToTarget(network.get(), start.records.get(), task);
            const double error = fann_test_data(network.get(), start.records.get());
            // A batch run stops on the error before its last update, which may undo the target.
            runs.add(epochs, epochs < unsigned(task.cycleLimit) || error <= task.targetError,
                     error);
        }
    }
    runs.report(state, task);
}

TIME_TO_TARGET_TASKS(fannTimeToTarget, incremental, FannSetting{FANN_TRAIN_INCREMENTAL});
TIME_TO_TARGET_TASKS(fannTimeToTarget, rprop, FannSetting{FANN_TRAIN_RPROP});
TIME_TO_TARGET_TASKS(fannTimeToTarget, ownIncremental, kOwnIncremental);
TIME_TO_TARGET_TASKS(fannTimeToTarget, batch, kBatch);
TIME_TO_TARGET_TASKS(fannTimeToTarget, quickprop, kQuickprop);
TIME_TO_TARGET_TASKS(fannTimeToTarget, sarprop, kSarprop);

}  // namespace
