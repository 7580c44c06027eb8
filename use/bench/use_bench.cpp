// What a use run spends per test record (the integer feed-forward) and per network file read; and
// the command line's use on 8192 (and 256) records of 250 inputs into a 250-20-5 network, beside a
// safe copy of the same worksheet through the file library (a temporary file written, synced and
// renamed over the copy), with both programs' peak memory.
#include "filelib/replacement.h"
#include "testkit/programs.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"
#include "use/feed_forward.h"
#include "use/network_file.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

namespace {

// Builds a network in memory with inputs ranging from 0 to 1 and outputs from -1 to 1. The weights
// follow from k alone, so each run measures the same arithmetic.
use::NetworkFile networkOf(int inputs, int middles, int outputs) {
    use::NetworkFile n;
    n.inputCount = static_cast<std::int16_t>(inputs);
    n.middleCount = static_cast<std::int16_t>(middles);
    n.outputCount = static_cast<std::int16_t>(outputs);
    n.inputMinimum.assign(inputs, 0.0f);
    n.inputMaximum.assign(inputs, 1.0f);
    n.outputMinimum.assign(outputs, -1.0f);
    n.outputMaximum.assign(outputs, 1.0f);
    // The extra row belongs to the bias input. k % 7 - 3 runs from -3 to 3, so the weights lie
    // between -3,703,701 and 3,703,701 and partly cancel out in a sum.
    for (int k = 0; k < (inputs + 1) * middles; ++k)
        n.middleWeight.push_back((k % 7 - 3) * 1'234'567);
    // A row holds one weight per output, so with 5 outputs k % 5 is the output's own index, and
    // output 0 gets -4,691,356 from each middle neuron.
    for (int k = 0; k < (middles + 1) * outputs; ++k)
        n.outputWeight.push_back((k % 5 - 2) * 2'345'678);
    return n;
}

void feedForwardOneRecord(benchmark::State& state) {
    int size = static_cast<int>(state.range(0));
    use::NetworkFile n = networkOf(size, size, size);
    // The vectors live outside the loop, so after the first pass their storage is reused and the
    // time is that of the arithmetic.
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
        // Reading uses up the stream and fills the network, so each pass starts with a new one of
        // both; making them is part of the time measured.
        std::istringstream in(text);
        use::NetworkFile n;
        // The head has to be read first: the body follows it in the same stream.
        benchmark::DoNotOptimize(use::readNetworkHead(in, n) && use::readNetworkBody(in, n));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long long>(text.size()));
}
BENCHMARK(readNetworkFileText)->Arg(8)->Arg(64)->Arg(256);

constexpr int kInputs = 250;
constexpr int kOutputs = 5;

// Made on first use and shared, so the benchmarks find the network and worksheets that network()
// and worksheet() wrote.
const testkit::ScratchFolder& folder() {
    static const testkit::ScratchFolder kFolder("use-bench");
    return kFolder;
}

// The 250-20-5 network, its weights within USE's bound.
const std::string& network() {
    // The lambda runs on the first call only. The unnamed ofstream closes at the end of its
    // statement, so the file is complete before its path is returned.
    static const std::string kPath = [] {
        const std::string path = folder() / "wide.net";
        std::ofstream(path, std::ios::binary)
            << use::networkFileText(networkOf(kInputs, 20, kOutputs));
        return path;
    }();
    return kPath;
}

// A WK1 worksheet of `records` rows: TESTDATA of 250 random numbers from 0 to 1 in A to IP, and
// RESULTS of 5 numbers beside it.
const std::string& worksheet(int records) {
    // One file is kept per record count. A std::map leaves its elements in place when others are
    // added, so a path returned by reference stays valid after a later call with another count.
    static std::map<int, std::string> made;
    std::string& path = made[records];
    if (!path.empty()) return path;
    path = folder() / ("records" + std::to_string(records) + ".wk1");
    // The fixed seed gives the same inputs on each run, which keeps timings comparable.
    std::mt19937 generator(34);
    std::uniform_real_distribution<double> random(0.0, 1.0);
    std::vector<testkit::SheetCell> cells;
    for (int r = 0; r < records; ++r) {
        for (int c = 0; c < kInputs + kOutputs; ++c)
            cells.push_back(testkit::numberCell(static_cast<std::uint16_t>(c),
                                                static_cast<std::uint16_t>(r),
                                                c < kInputs ? random(generator) : 0.0));
    }
    // Rows count from 0 and corners include both ends: 8192 records end at row 8191, and RESULTS
    // spans columns 250 to 254.
    const auto last = static_cast<std::uint16_t>(records - 1);
    testkit::saveWorksheet(
        path, testkit::worksheetBytes(testkit::WorksheetKind::Wk1,
                                      {{"TESTDATA", {0, 0, kInputs - 1, last}},
                                       {"RESULTS", {kInputs, 0, kInputs + kOutputs - 1, last}}},
                                      std::move(cells)));
    return path;
}

void BM_UseCommandLine(benchmark::State& state) {
    // Building the worksheet takes place here, ahead of the loop, so it isn't timed.
    const std::string& sheet = worksheet(static_cast<int>(state.range(0)));
    const std::string answers = folder() / "answers.wk1";
    for (auto _ : state) {
        if (testkit::runQuietly({USE_BINARY, network(), sheet, "--output", answers}) != 0)
            state.SkipWithError("use failed");
    }
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(sheet)) / 1e6;
}
// The work is done in another process, whose CPU time the benchmark doesn't count as its own, so
// the wall clock is what tells the cost.
BENCHMARK(BM_UseCommandLine)
    ->ArgName("records")
    ->Arg(256)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The peer: the worksheet copied as the file library replaces a file, 1 MiB at a time.
void BM_SafeCopy(benchmark::State& state) {
    const std::string& sheet = worksheet(static_cast<int>(state.range(0)));
    const std::string copy = folder() / "copy.wk1";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        const int in = ::open(sheet.c_str(), O_RDONLY | O_CLOEXEC);
        filelib::Replacement out;
        // The order of the test matters: a replacement is begun only once the worksheet is open.
        bool copied =
            in >= 0 && filelib::beginReplacement(out, copy, true) == filelib::Outcome::Done;
        // copied is tested before the read, so a failed write ends the loop. Only the n bytes just
        // read are written, since the last block is usually shorter than the buffer.
        for (ssize_t n = 0; copied && (n = ::read(in, buffer.data(), buffer.size())) > 0;)
            copied = filelib::writeReplacement(out, buffer.data(), static_cast<std::size_t>(n));
        // The commit is reached only when the writes succeeded, and it stands inside the loop so
        // that its cost counts.
        copied = copied && filelib::commitReplacement(out, true) == filelib::Outcome::Done;
        if (in >= 0) ::close(in);
        if (!copied) state.SkipWithError("the safe copy failed");
    }
}
BENCHMARK(BM_SafeCopy)
    ->ArgName("records")
    ->Arg(256)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Peak resident memory of one use run, as /usr/bin/time reports it (kB).
void BM_UsePeakMemory(benchmark::State& state) {
    const std::string& sheet = worksheet(static_cast<int>(state.range(0)));
    const std::string answers = folder() / "peak.wk1", report = folder() / "time.txt";
    double kilobytes = 0;
    for (auto _ : state) {
        // Each pass overwrites the figure, so the counter shows the last pass and not the highest.
        // A negative figure means the measurement failed.
        kilobytes = testkit::peakMemoryKilobytes(
            {USE_BINARY, network(), sheet, "--output", answers}, report);
        if (kilobytes < 0) state.SkipWithError("/usr/bin/time or use failed");
    }
    state.counters["peak_rss_kB"] = kilobytes;
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(sheet)) / 1e6;
}
// The pass count is fixed at three, where the library would otherwise choose it from the running
// time; the result of interest is the counter.
BENCHMARK(BM_UsePeakMemory)
    ->ArgName("records")
    ->Arg(256)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
