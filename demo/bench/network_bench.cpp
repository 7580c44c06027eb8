// Pattern steps per second: the forward pass and the weight changes, nothing else.
#include "demo/engine/network.h"

#include <benchmark/benchmark.h>

namespace {

void PatternStep(benchmark::State& bench) {
    demo::NetworkState s;
    demo::loadPatternTable(s);
    demo::setStandardWeights(s);
    int p = 0;
    for (auto _ : bench) {
        p = p == demo::kPatterns ? 1 : p + 1;
        demo::feedForward(s, p);
        demo::adjustWeights(s);
        benchmark::DoNotOptimize(s.outputLayerWeight);
    }
    bench.SetItemsProcessed(bench.iterations());
}
BENCHMARK(PatternStep);

}  // namespace
