// Training pattern steps per second on the headless host with the live status screen, as the
// training run does it: each step records the panel's items, which are drawn when the host shows
// the model (at most once a frame of its virtual clock, which an unpaced run does not move) and at
// the end of the run. demo/bench/terminal_training.sh measures the run on a real terminal.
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
