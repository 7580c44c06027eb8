// What the training loop pays per poll on the headless host: readKey with its rate-limited
// present, with and without a change to the model in between.
#include "console/console.h"
#include "console/hosts/headless/headless.h"

#include <benchmark/benchmark.h>

#include <climits>

namespace {

// A key that never comes keeps the script from running out while the loop polls.
void resetWithAKeyNeverDue() {
    console::headless::reset();
    console::headless::pushKeys("x", 0.0, LONG_MAX);
}

void BM_ReadKeyUnchangedModel(benchmark::State& state) {
    resetWithAKeyNeverDue();
    for (auto _ : state) benchmark::DoNotOptimize(console::readKey());
}
BENCHMARK(BM_ReadKeyUnchangedModel);

void BM_ReadKeyAfterPrintingAValue(benchmark::State& state) {
    resetWithAKeyNeverDue();
    float value = 0.0f;
    for (auto _ : state) {
        console::locate(10, 30);
        console::printUsing("+#.####", value);
        value += 0.001f;
        benchmark::DoNotOptimize(console::readKey());
    }
}
BENCHMARK(BM_ReadKeyAfterPrintingAValue);

void BM_DisplayForm(benchmark::State& state) {
    float value = 0.123456f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(console::displayForm(value));
        value += 1.0f;
    }
}
BENCHMARK(BM_DisplayForm);

}  // namespace
