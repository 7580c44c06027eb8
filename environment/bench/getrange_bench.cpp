// getrange writing the whole of an 8192 x 64 worksheet as CSV, beside formatting the same doubles
// with std::to_chars alone and beside gnumeric's ssconvert converting the same worksheet; and
// getrange's peak memory for worksheets of about 1 MB and 36 MB; and newsheet making those
// worksheets again from their CSV beside getrange, with its peak memory. The worksheets are
// written once into a scratch folder.
#include "testkit/programs.h"
#include "testkit/scratch_folder.h"
#include "testkit/worksheet_builder.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 8192;

const testkit::ScratchFolder& folder() {
    static const testkit::ScratchFolder kFolder("getrange-bench");
    return kFolder;
}

// The cells' values: whole numbers (row x 1000 + column, as PUTRANGE's benchmark has them), or
// random ones of 0 to 100 with all their digits.
enum Values { kWhole = 0, kRandom = 1 };

std::vector<double> valuesOf(int values, int columns) {
    std::vector<double> numbers;
    std::mt19937 generator(11);
    std::uniform_real_distribution<double> random(0.0, 100.0);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < columns; ++c)
            numbers.push_back(values == kWhole ? r * 1000.0 + c : random(generator));
    }
    return numbers;
}

// A WK1 worksheet of 8192 rows of NUMBER cells, named DATA as a whole.
const std::string& worksheet(int values, int columns) {
    static std::map<std::pair<int, int>, std::string> made;
    std::string& path = made[{values, columns}];
    if (!path.empty()) return path;
    path = folder() / ("sheet" + std::to_string(values) + "x" + std::to_string(columns) + ".wk1");
    const std::vector<double> numbers = valuesOf(values, columns);
    std::vector<testkit::SheetCell> cells;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        cells.push_back(testkit::numberCell(static_cast<std::uint16_t>(k % columns),
                                            static_cast<std::uint16_t>(k / columns), numbers[k]));
    }
    const worksheet::RangeCorners all{0, 0, static_cast<std::uint16_t>(columns - 1), kRows - 1};
    testkit::saveWorksheet(path, testkit::worksheetBytes(testkit::WorksheetKind::Wk1,
                                                         {{"DATA", all}}, std::move(cells)));
    return path;
}

const char* valuesName(int values) { return values == kWhole ? "whole" : "random"; }

void BM_GetrangeCsv(benchmark::State& state) {
    const std::string& sheet = worksheet(static_cast<int>(state.range(0)), 64);
    const std::string csv = folder() / "getrange.csv";
    for (auto _ : state) {
        if (testkit::runQuietly({GETRANGE_BINARY, sheet, "DATA", csv}) != 0)
            state.SkipWithError("getrange failed");
    }
    state.SetLabel(valuesName(static_cast<int>(state.range(0))));
    state.counters["csv_bytes"] = static_cast<double>(std::filesystem::file_size(csv));
}
BENCHMARK(BM_GetrangeCsv)->Arg(kWhole)->Arg(kRandom)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same doubles, each formatted by std::to_chars in its shortest form and followed
// by a comma, into memory.
void BM_ToCharsOnly(benchmark::State& state) {
    const std::vector<double> numbers = valuesOf(static_cast<int>(state.range(0)), 64);
    std::vector<char> text(numbers.size() * 32);
    for (auto _ : state) {
        char* at = text.data();
        for (double number : numbers) {
            at = std::to_chars(at, at + 32, number).ptr;
            *at++ = ',';
        }
        benchmark::DoNotOptimize(at);
        benchmark::ClobberMemory();
    }
    state.SetLabel(valuesName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ToCharsOnly)->Arg(kWhole)->Arg(kRandom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SsconvertCsv(benchmark::State& state) {
    const std::string& sheet = worksheet(static_cast<int>(state.range(0)), 64);
    const std::string csv = folder() / "ssconvert.csv";
    for (auto _ : state) {
        if (testkit::runQuietly({"ssconvert", sheet, csv}) != 0)
            state.SkipWithError("ssconvert failed (is gnumeric installed?)");
    }
    state.SetLabel(valuesName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SsconvertCsv)->Arg(kWhole)->Arg(kRandom)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory of one getrange run writing the whole worksheet of 8192 rows and
// range(0) columns (8 columns: about 1 MB; 256: about 36 MB) as CSV, as /usr/bin/time reports it
// (kB).
void BM_GetrangePeakMemory(benchmark::State& state) {
    const std::string& sheet = worksheet(kWhole, static_cast<int>(state.range(0)));
    const std::string csv = folder() / "peak.csv", report = folder() / "time.txt";
    double kilobytes = 0;
    for (auto _ : state) {
        kilobytes = testkit::peakMemoryKilobytes({GETRANGE_BINARY, sheet, "DATA", csv}, report);
        if (kilobytes < 0) state.SkipWithError("/usr/bin/time or getrange failed");
    }
    state.counters["peak_rss_kB"] = kilobytes;
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(sheet)) / 1e6;
}
BENCHMARK(BM_GetrangePeakMemory)
    ->Arg(8)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

// getrange and newsheet each way between a worksheet of 8192 rows of range(0) whole numbers
// (8 columns: about 1 MB; 256: about 36 MB) and its CSV, in one run: newsheet's time per byte
// against getrange's, and newsheet's peak memory (kB), which stays that of its window.
const std::string& csvOf(int columns) {
    static std::map<int, std::string> made;
    std::string& path = made[columns];
    if (!path.empty()) return path;
    path = folder() / ("sheet" + std::to_string(columns) + ".csv");
    if (testkit::runQuietly({GETRANGE_BINARY, worksheet(kWhole, columns), "DATA", path}) != 0)
        path.clear();
    return path;
}

void BM_GetrangeToCsv(benchmark::State& state) {
    const std::string& sheet = worksheet(kWhole, static_cast<int>(state.range(0)));
    const std::string csv = folder() / "back.csv";
    for (auto _ : state) {
        if (testkit::runQuietly({GETRANGE_BINARY, sheet, "DATA", csv}) != 0)
            state.SkipWithError("getrange failed");
    }
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(sheet)) / 1e6;
}
BENCHMARK(BM_GetrangeToCsv)
    ->ArgName("columns")
    ->Arg(8)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_NewsheetFromCsv(benchmark::State& state) {
    const std::string& csv = csvOf(static_cast<int>(state.range(0)));
    const std::string sheet = folder() / "made.wk1";
    for (auto _ : state) {
        if (testkit::runQuietly({NEWSHEET_BINARY, "--overwrite", sheet, "DATA=" + csv}) != 0)
            state.SkipWithError("newsheet failed");
    }
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(sheet)) / 1e6;
}
BENCHMARK(BM_NewsheetFromCsv)
    ->ArgName("columns")
    ->Arg(8)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_NewsheetPeakMemory(benchmark::State& state) {
    const std::string& csv = csvOf(static_cast<int>(state.range(0)));
    const std::string sheet = folder() / "peak.wk1", report = folder() / "newsheet-time.txt";
    double kilobytes = 0;
    for (auto _ : state) {
        kilobytes = testkit::peakMemoryKilobytes(
            {NEWSHEET_BINARY, "--overwrite", sheet, "DATA=" + csv}, report);
        if (kilobytes < 0) state.SkipWithError("/usr/bin/time or newsheet failed");
    }
    state.counters["peak_rss_kB"] = kilobytes;
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(sheet)) / 1e6;
}
BENCHMARK(BM_NewsheetPeakMemory)
    ->Arg(8)
    ->Arg(256)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
