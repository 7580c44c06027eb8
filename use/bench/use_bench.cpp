// What a use run spends per test record (the integer feed-forward) and per network file read.
#include "use/feed_forward.h"
#include "use/network_file.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// Ranges are 0 to 1 for inputs and -1 to 1 for outputs, and each weight table has one extra row
// for the bias.
use::NetworkFile networkOf(int inputs, int middles, int outputs) {
    use::NetworkFile n;
    n.inputCount = static_cast<std::int16_t>(inputs);
    n.middleCount = static_cast<std::int16_t>(middles);
    n.outputCount = static_cast<std::int16_t>(outputs);
    n.inputMinimum.assign(inputs, 0.0f);
    n.inputMaximum.assign(inputs, 1.0f);
    n.outputMinimum.assign(outputs, -1.0f);
    n.outputMaximum.assign(outputs, 1.0f);
    // k % 7 - 3 runs through -3 .. 3, so weights reach 3,703,701 either way and largely cancel in
    // a sum. That keeps weightedSum within 32 bits; a sum out of range would end the feed-forward
    // early and time less work.
    for (int k = 0; k < (inputs + 1) * middles; ++k)
        n.middleWeight.push_back((k % 7 - 3) * 1'234'567);
    for (int k = 0; k < (middles + 1) * outputs; ++k)
        n.outputWeight.push_back((k % 5 - 2) * 2'345'678);
    return n;
}

void feedForwardOneRecord(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    use::NetworkFile n = networkOf(size, size, size);
    // One value more than the inputs, for the bias. The buffers live outside the loop, so later
    // iterations reuse their memory.
    std::vector<std::int16_t> input(static_cast<std::size_t>(size) + 1, 5000), middle, output;
    std::vector<float> answers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(use::answersOf(n, input, middle, output, answers));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(feedForwardOneRecord)->Arg(8)->Arg(64)->Arg(256);

void readNetworkFileText(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    std::string text = use::networkFileText(networkOf(size, size, size));
    for (auto _ : state) {
        // Reading uses up the stream, so each iteration needs a new one, and its setup is timed
        // too.
        std::istringstream in(text);
        use::NetworkFile n;
        benchmark::DoNotOptimize(use::readNetworkHead(in, n) && use::readNetworkBody(in, n));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(readNetworkFileText)->Arg(8)->Arg(64)->Arg(256);

}  // namespace
