// Pattern steps per second: the forward pass and the weight changes, nothing else; beside them
// the yardstick, a plain neuron-by-neuron loop of the same rules compiled with -O2.
#include "demo/engine/network.h"
#include "demo/tests/plain_pattern_step.h"

#include <benchmark/benchmark.h>

namespace {

// Every step function is timed on the same stretch of training, the first kWindow steps from the
// standard weights (10,000 cycles, about the run a learner watches), over and over. Left to train
// on, each would reach weights of its own: a faster one further, a plain one into saturation,
// where the C library's exponential takes its short way out.
constexpr int kWindow = 70000;

template <void (*step)(demo::NetworkState&, int)>
void patternSteps(benchmark::State& bench) {
    demo::NetworkState start;
    demo::loadPatternTable(start);
    demo::setStandardWeights(start);
    demo::NetworkState s = start;
    int p = 0, steps = 0;
    for (auto _ : bench) {
        if (++steps > kWindow) {
            s = start;
            p = 0;
            steps = 1;
        }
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
