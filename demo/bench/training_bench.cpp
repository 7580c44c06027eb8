// Training pattern steps per second on the headless host, the live status screen drawn into the
// model at every step, as the training run does it.
#include "console/console.h"
#include "console/hosts/headless/headless.h"
#include "demo/engine/data_files.h"
#include "demo/screens/training_screen.h"
#include "testkit/scratch_folder.h"

#include <benchmark/benchmark.h>

namespace {

void TrainingRunWithStatusScreen(benchmark::State& bench) {
    const testkit::InScratchFolder folder("orvale2-bench");
    console::headless::reset();

    demo::NetworkState s;
    demo::loadPatternTable(s);
    demo::setStandardWeights(s);
    demo::writeStatusAndWeights(s);
    demo::emptyHistoryFiles();

    const long steps = bench.range(0);
    for (auto _ : bench) {
        // Each run resumes where the last stopped; past cycle 1000 nothing more is recorded.
        console::headless::pushKeys("q", 0.0, steps - 1);
        console::headless::pushKeys("k");  // the truth-cycle message of the first run
        demo::runTraining(s, false);
        console::headless::reset();
    }
    bench.SetItemsProcessed(bench.iterations() * steps);
}
BENCHMARK(TrainingRunWithStatusScreen)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
