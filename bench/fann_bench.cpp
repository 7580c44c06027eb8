// FANN, the peer network making and the pattern step are measured against: incremental training
// (one weight update per record) at learning rate 0.5 and momentum 0.9, FANN's own defaults
// otherwise, on the records the project's benchmarks use, scaled as the project stores them.
#include "environment/bench/training_records.h"
#include "environment/network/making.h"
#include "environment/sample/colour_sample.h"

#include <benchmark/benchmark.h>
#include <floatfann.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace environment;

struct Fann {
    std::unique_ptr<fann, decltype(&fann_destroy)> network{nullptr, fann_destroy};
    std::unique_ptr<fann_train_data, decltype(&fann_destroy_train)> records{nullptr,
                                                                            fann_destroy_train};
};

// A FANN network of the shape given, trained on the stored records of `made` (activations
// 0..10000 as 0..1), starting from weights drawn from the same range the project draws from.
Fann fannFor(const NetworkFile& made) {
    const unsigned inputs = made.inputCount, outputs = made.outputCount, count = made.patternCount;
    Fann f;
    f.network.reset(fann_create_standard(3, inputs, unsigned(made.middleCount), outputs));
    std::srand(5);
    fann_randomize_weights(f.network.get(), -0.5f, 0.5f);
    fann_set_training_algorithm(f.network.get(), FANN_TRAIN_INCREMENTAL);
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
void trainEpochs(benchmark::State& state, bool logistic) {
    const int inputs = static_cast<int>(state.range(0)), middle = static_cast<int>(state.range(1)),
              outputs = static_cast<int>(state.range(2)),
              records = static_cast<int>(state.range(3));
    const MadeNetwork made = makeNetwork(benchmarkRecords(records, inputs + outputs), inputs,
                                         middle, outputs, 5, "bench");
    Fann f = fannFor(made.network);
    if (logistic) {
        fann_set_activation_function_hidden(f.network.get(), FANN_SIGMOID);
        fann_set_activation_function_output(f.network.get(), FANN_SIGMOID);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fann_train_epoch(f.network.get(), f.records.get()));
    state.SetItemsProcessed(state.iterations() * records);
}

// As shipped: FANN's stepwise linear approximation of the sigmoid.
void fannTrainingRecords(benchmark::State& state) { trainEpochs(state, false); }
BENCHMARK(fannTrainingRecords)->Args({2, 4, 1, 4})->Args({3, 5, 7, 7})->Args({20, 30, 5, 500});

// With the logistic function itself, the rule the project computes.
void fannLogisticTrainingRecords(benchmark::State& state) { trainEpochs(state, true); }
BENCHMARK(fannLogisticTrainingRecords)
    ->Args({2, 4, 1, 4})
    ->Args({3, 5, 7, 7})
    ->Args({20, 30, 5, 500});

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

}  // namespace
