// Compares the network's exponential with the C library's expf, bit for bit, over every float
// (or every STRIDE-th one; not in a WebAssembly build, whose C library works expf without fused
// multiply-adds and is a few last bits off in places), the version without fused multiply-adds with
// it, and the lane-wise version with the single-value one where the machine has one (AVX2 and FMA,
// WebAssembly's SIMD). Prints the inputs that differ and a summary line; exits 1 when any differs.
// The inputs are cut into PARTS parts, worked in as many threads, or only part PART (from 0) when
// it is given: a WebAssembly build has no threads, and its parts run as processes of their own.
//   demo_exponential_check [STRIDE [PARTS [PART]]]
#include "demo/engine/exponential.h"
#include "demo/engine/exponential_simd128.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Counts {
    std::atomic<std::uint64_t> checked{0}, libraryDiffers{0}, unfusedDiffers{0}, lanesDiffer{0};
};

std::mutex printing;

#if defined(__wasm__)
constexpr bool kComparesWithLibrary = false;
#else
constexpr bool kComparesWithLibrary = true;
#endif

std::uint32_t bitsOf(float x) { return demo::exponential_detail::bitsAs<std::uint32_t>(x); }

void report(const char* what, float x, float expected, float got) {
    std::lock_guard<std::mutex> lock(printing);
    std::printf("%s: x = %a (0x%08x): %a (0x%08x) against %a (0x%08x)\n", what, x, bitsOf(x), got,
                bitsOf(got), expected, bitsOf(expected));
}

void compareLanes(const float (&x)[8], const float (&single)[8], const float (&lanes)[8],
                  Counts& counts) {
    for (int n = 0; n < 8; ++n) {
        if (bitsOf(lanes[n]) != bitsOf(single[n])) {
            ++counts.lanesDiffer;
            report("lanes", x[n], single[n], lanes[n]);
        }
    }
}

#if defined(__x86_64__)
constexpr const char* kLanes = "eight lanes (AVX2 and FMA)";

bool machineHasLanes() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

__attribute__((target("avx2,fma"))) void checkLanes(const float (&x)[8], const float (&single)[8],
                                                    Counts& counts) {
    float lanes[8];
    _mm256_storeu_ps(lanes, demo::exponentialLanes(_mm256_loadu_ps(x)));
    compareLanes(x, single, lanes, counts);
}
#elif defined(__wasm_simd128__)
constexpr const char* kLanes = "four lanes (WebAssembly's SIMD)";

bool machineHasLanes() { return true; }

void checkLanes(const float (&x)[8], const float (&single)[8], Counts& counts) {
    float lanes[8];
    wasm_v128_store(&lanes[0], demo::exponentialLanes(wasm_v128_load(&x[0])));
    wasm_v128_store(&lanes[4], demo::exponentialLanes(wasm_v128_load(&x[4])));
    compareLanes(x, single, lanes, counts);
}
#else
constexpr const char* kLanes = "no lanes";

bool machineHasLanes() { return false; }

void checkLanes(const float (&)[8], const float (&)[8], Counts&) {}
#endif

// Inputs first + stride * j for j = part, part + parts, ... below 2^32, eight at a time.
void checkPart(std::uint64_t stride, unsigned part, unsigned parts, bool lanes, Counts& counts) {
    const std::uint64_t count = ((std::uint64_t{1} << 32) + stride - 1) / stride;
    const std::uint64_t groups = (count + 7) / 8;
    std::uint64_t checked = 0;
    for (std::uint64_t g = part; g < groups; g += parts) {
        float x[8], single[8];
        for (int n = 0; n < 8; ++n) {
            const std::uint64_t j = g * 8 + n < count ? g * 8 + n : count - 1;
            x[n] = demo::exponential_detail::bitsAs<float>(static_cast<std::uint32_t>(j * stride));
            single[n] = demo::exponential(x[n]);
            if (kComparesWithLibrary) {
                const float library = std::exp(x[n]);
                if (bitsOf(library) != bitsOf(single[n])) {
                    ++counts.libraryDiffers;
                    report("expf", x[n], library, single[n]);
                }
            }
            const float unfused = demo::exponentialUnfused(x[n]);
            if (bitsOf(unfused) != bitsOf(single[n])) {
                ++counts.unfusedDiffers;
                report("unfused", x[n], single[n], unfused);
            }
        }
        if (lanes) checkLanes(x, single, counts);
        checked += 8;
    }
    counts.checked += checked;
}

}  // namespace

int main(int argc, char** argv) {
    const std::uint64_t stride = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const unsigned parts = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 6;
    const long onlyPart = argc > 3 ? std::strtol(argv[3], nullptr, 10) : -1;
    if (stride == 0 || parts == 0 || onlyPart >= static_cast<long>(parts) || onlyPart < -1) {
        std::fprintf(stderr, "usage: demo_exponential_check [STRIDE [PARTS [PART]]]\n");
        return 2;
    }
    const bool lanes = machineHasLanes();
    Counts counts;
    if (onlyPart >= 0) {
        checkPart(stride, static_cast<unsigned>(onlyPart), parts, lanes, counts);
    } else {
        std::vector<std::thread> workers;
        for (unsigned part = 0; part < parts; ++part)
            workers.emplace_back(checkPart, stride, part, parts, lanes, std::ref(counts));
        for (std::thread& worker : workers) worker.join();
    }
    std::printf(
        "%llu inputs (stride %llu): %llu differ from expf%s, %llu without fused multiply-adds, "
        "%llu "
        "of %s differ from the single value%s\n",
        static_cast<unsigned long long>(counts.checked.load()),
        static_cast<unsigned long long>(stride),
        static_cast<unsigned long long>(counts.libraryDiffers.load()),
        kComparesWithLibrary ? "" : " (not compared)",
        static_cast<unsigned long long>(counts.unfusedDiffers.load()),
        static_cast<unsigned long long>(counts.lanesDiffer.load()), kLanes,
        lanes ? "" : " (not on this machine: not checked)");
    return counts.libraryDiffers == 0 && counts.unfusedDiffers == 0 && counts.lanesDiffer == 0 ? 0
                                                                                               : 1;
}
