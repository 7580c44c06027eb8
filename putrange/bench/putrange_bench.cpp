// The merge against copying the same worksheet once with cp, and against a safe copy (cp to a
// temporary file, synced or not, then mv over the copy), and the program's peak memory for
// worksheets of about 1 MB and 50 MB. Worksheets are written once into a scratch folder.
#include "putrange/putrange_run.h"
#include "testkit/programs.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 8192;

struct Writer {
    std::ofstream out;
    void word(std::uint16_t w) {
        out.put(static_cast<char>(w & 0xFF));
        out.put(static_cast<char>(w >> 8));
    }
    void header(std::uint16_t code, std::uint16_t length) {
        word(code);
        word(length);
    }
};

// The scratch folder, removed with its worksheets when the benchmarks end.
struct Scratch {
    std::string path;
    Scratch() {
        path = (std::filesystem::temp_directory_path() / "putrange-bench-XXXXXX").string();
        if (::mkdtemp(path.data()) == nullptr) std::abort();
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& folder() {
    static const Scratch kScratch;
    return kScratch.path;
}

// A WK1 worksheet of rows x columns filled cells (NUMBER cells, or LABEL cells of labelLength
// characters), with the range DATA at B1:I<rows>.
std::string makeWorksheet(const std::string& name, int rows, int columns, int labelLength) {
    std::string path = folder() + "/" + name;
    if (std::filesystem::exists(path)) return path;
    Writer w{std::ofstream(path, std::ios::binary)};
    w.header(0x00, 2);
    w.word(0x0406);
    w.header(0x06, 8);
    for (int v : {0, 0, columns - 1, rows - 1}) w.word(static_cast<std::uint16_t>(v));
    w.header(0x96, static_cast<std::uint16_t>(6 * columns));
    for (int c = 0; c < columns; ++c) {
        for (int v : {c, 0, rows - 1}) w.word(static_cast<std::uint16_t>(v));
    }
    w.header(0x47, 25);
    const char name16[16] = {'D', 'A', 'T', 'A'};
    w.out.write(name16, 16);
    for (int v : {1, 0, 8, rows - 1}) w.word(static_cast<std::uint16_t>(v));
    w.out.put(1);
    const std::string label(static_cast<std::size_t>(labelLength), 'x');
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (labelLength == 0) {
                w.header(0x0E, 13);
                w.out.put(static_cast<char>(0xFF));
                w.word(static_cast<std::uint16_t>(c));
                w.word(static_cast<std::uint16_t>(r));
                double value = r * 1000.0 + c;
                w.out.write(reinterpret_cast<const char*>(&value), 8);
            } else {
                w.header(0x0F, static_cast<std::uint16_t>(7 + labelLength));
                w.out.put(static_cast<char>(0xFF));
                w.word(static_cast<std::uint16_t>(c));
                w.word(static_cast<std::uint16_t>(r));
                w.out.put('\'');
                w.out.write(label.data(), labelLength);
                w.out.put(0);
            }
        }
    }
    w.header(0x01, 0);
    return path;
}

// rows rows of 8 numbers.
std::string makeRangeData(int rows = kRows) {
    std::string path = folder() + "/data" + std::to_string(rows) + ".tva";
    if (std::filesystem::exists(path)) return path;
    std::ofstream out(path);
    out << rows << ",8\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 8; ++c) out << (r * 8 + c) * 0.5 << (c == 7 ? "\n" : ",");
    }
    return path;
}

const std::string& largeSource() {
    static const std::string kPath = makeWorksheet("rows8192x64.wk1", kRows, 64, 0);
    return kPath;
}

void BM_CopyWithCp(benchmark::State& state) {
    const std::string& source = largeSource();
    std::string copy = folder() + "/copy.wk1";
    for (auto _ : state) {
        if (testkit::runQuietly({"cp", source, copy}) != 0) state.SkipWithError("cp failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(source));
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();

// A copy that replaces the old one only once whole, as PUTRANGE replaces its destination; with
// range(1) the copy is synced to the disk before mv and the folder after, as PUTRANGE syncs.
void BM_SafeCopyWithCpAndMv(benchmark::State& state) {
    const std::string& source = largeSource();
    std::string temporary = folder() + "/copy.wk1.tmp";
    std::string copy = folder() + "/copy.wk1";
    for (auto _ : state) {
        bool copied = testkit::runQuietly({"cp", source, temporary}) == 0 &&
                      (state.range(0) == 0 || testkit::runQuietly({"sync", temporary}) == 0) &&
                      testkit::runQuietly({"mv", temporary, copy}) == 0 &&
                      (state.range(0) == 0 || testkit::runQuietly({"sync", folder()}) == 0);
        if (!copied) state.SkipWithError("cp, sync or mv failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(source));
}
BENCHMARK(BM_SafeCopyWithCpAndMv)
    ->ArgName("synced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PutrangeProgram(benchmark::State& state) {
    const std::string& source = largeSource();
    std::string data = makeRangeData();
    std::string destination = folder() + "/merged.wk1";
    for (auto _ : state) {
        if (testkit::runQuietly({PUTRANGE_BINARY, "/o", source, "data", data, destination}) != 0) {
            state.SkipWithError("putrange failed");
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(source));
}
BENCHMARK(BM_PutrangeProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MergeInProcess(benchmark::State& state) {
    putrange::PutrangeNames names{largeSource(), "data", makeRangeData(), folder() + "/merged.wk1",
                                  false};
    for (auto _ : state) {
        std::ostringstream out, err;
        if (putrange::rangeWriterRun(names, out, err) != 0) state.SkipWithError("merge failed");
    }
}
BENCHMARK(BM_MergeInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident memory of one putrange run writing 100 rows of 8 cells into a worksheet of about
// range(0) MB, as /usr/bin/time reports it (kB).
void BM_PeakMemory(benchmark::State& state) {
    int megabytes = static_cast<int>(state.range(0));
    // Label cells of 34 characters make 45-byte records; 16 columns for the small worksheet, as
    // many rows as its size allows, and all 8192 rows for the large one.
    long cells = megabytes * 1000000L / 45;
    int columns = megabytes <= 1 ? 16 : static_cast<int>(cells / kRows);
    int rows = static_cast<int>(cells / columns);
    std::string source =
        makeWorksheet("labels" + std::to_string(megabytes) + "mb.wk1", rows, columns, 34);
    std::string data = makeRangeData(100);
    std::string destination = folder() + "/peak.wk1";
    std::string report = folder() + "/time.txt";
    double kilobytes = 0;
    for (auto _ : state) {
        kilobytes = testkit::peakMemoryKilobytes(
            {PUTRANGE_BINARY, "/o", source, "data", data, destination}, report);
        if (kilobytes < 0) state.SkipWithError("/usr/bin/time or putrange failed");
    }
    state.counters["peak_rss_kB"] = kilobytes;
    state.counters["worksheet_MB"] = static_cast<double>(std::filesystem::file_size(source)) / 1e6;
}
BENCHMARK(BM_PeakMemory)
    ->Arg(1)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
