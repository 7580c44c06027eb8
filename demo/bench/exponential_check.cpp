// Compares the network's exponential with the C library's expf, bit for bit, over every float
// (or every STRIDE-th one), the version without fused multiply-adds with it, and the eight-lane
// version with the single-value one where the machine has AVX2 and FMA. Prints the inputs that
// differ and a summary line; exits 1 when any differs.
//   demo_exponential_check [STRIDE [THREADS]]
#include "demo/engine/exponential.h"

#include <atomic>
#include <bit>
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

void report(const char* what, float x, float expected, float got) {
    std::lock_guard<std::mutex> lock(printing);
    std::printf("%s: x = %a (0x%08x): %a (0x%08x) against %a (0x%08x)\n", what, x,
                std::bit_cast<std::uint32_t>(x), got, std::bit_cast<std::uint32_t>(got), expected,
                std::bit_cast<std::uint32_t>(expected));
}

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void checkLanes(const float (&x)[8], const float (&single)[8],
                                                    Counts& counts) {
    float lanes[8];
    _mm256_storeu_ps(lanes, demo::exponentialLanes(_mm256_loadu_ps(x)));
    for (int n = 0; n < 8; ++n) {
        if (std::bit_cast<std::uint32_t>(lanes[n]) != std::bit_cast<std::uint32_t>(single[n])) {
            ++counts.lanesDiffer;
            report("lanes", x[n], single[n], lanes[n]);
        }
    }
}
#else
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
            x[n] = std::bit_cast<float>(static_cast<std::uint32_t>(j * stride));
            single[n] = demo::exponential(x[n]);
            const float library = std::exp(x[n]);
            if (std::bit_cast<std::uint32_t>(library) != std::bit_cast<std::uint32_t>(single[n])) {
                ++counts.libraryDiffers;
                report("expf", x[n], library, single[n]);
            }
            const float unfused = demo::exponentialUnfused(x[n]);
            if (std::bit_cast<std::uint32_t>(unfused) != std::bit_cast<std::uint32_t>(single[n])) {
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
    const unsigned threads =
        argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 6;
    if (stride == 0 || threads == 0) {
        std::fprintf(stderr, "usage: demo_exponential_check [STRIDE [THREADS]]\n");
        return 2;
    }
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool lanes = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
    const bool lanes = false;
#endif
    Counts counts;
    std::vector<std::thread> workers;
    for (unsigned part = 0; part < threads; ++part)
        workers.emplace_back(checkPart, stride, part, threads, lanes, std::ref(counts));
    for (std::thread& worker : workers) worker.join();
    std::printf(
        "%llu inputs (stride %llu): %llu differ from expf, %llu without fused multiply-adds, %llu "
        "lanes differ from the single value%s\n",
        static_cast<unsigned long long>(counts.checked.load()),
        static_cast<unsigned long long>(stride),
        static_cast<unsigned long long>(counts.libraryDiffers.load()),
        static_cast<unsigned long long>(counts.unfusedDiffers.load()),
        static_cast<unsigned long long>(counts.lanesDiffer.load()),
        lanes ? "" : " (no AVX2/FMA: not checked)");
    return counts.libraryDiffers == 0 && counts.unfusedDiffers == 0 && counts.lanesDiffer == 0 ? 0
                                                                                               : 1;
}
