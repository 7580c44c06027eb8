// Pattern steps per second: the forward pass and the weight changes, nothing else; beside them
// the yardstick, a plain neuron-by-neuron loop of the same rules compiled with -O2.
#include "demo/engine/network.h"
#include "demo/tests/plain_pattern_step.h"

#include <benchmark/benchmark.h>

namespace {

template <void (*step)(demo::NetworkState&, int)>
void patternSteps(benchmark::State& bench) {
    demo::NetworkState s;
    demo::loadPatternTable(s);
    demo::setStandardWeights(s);
    int p = 0;
    for (auto _ : bench) {
        p = p == demo::kPatterns ? 1 : p + 1;
        step(s, p);
        benchmark::DoNotOptimize(s.outputLayerWeight);
    }
    bench.SetItemsProcessed(bench.iterations());
}

void BM_PatternStep(benchmark::State& bench) { patternSteps<demo::patternStep>(bench); }
BENCHMARK(BM_PatternStep);

void BM_PlainLoopPatternStep(benchmark::State& bench) {
    patternSteps<demo::plainPatternStep>(bench);
}
BENCHMARK(BM_PlainLoopPatternStep);

}  // namespace
