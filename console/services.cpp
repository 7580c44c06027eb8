// The clock, rounding, the random source, the equipment setting and the armed failure handler.
#include "console/console.h"
#include "console/detail.h"
#include "console/host.h"

#include <cmath>
#include <cstring>

namespace console {
namespace {

constexpr double kTicksPerSecond = 18.2;

int armed = 0;

// xoshiro128+ seeded through splitmix64: small, fast and uniform enough for weights and quizzes.
struct Generator {
    std::uint32_t s[4];
};
std::uint64_t splitmix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

Generator seeded(float seed) {
    std::uint32_t bits = 0;
    float canonical = seed == 0.0f ? 0.0f : seed;  // -0 and +0 seed alike
    std::memcpy(&bits, &canonical, sizeof bits);
    std::uint64_t state = 0x4F5256414C45ull ^ bits;
    Generator g{};
    for (int i = 0; i < 4; i += 2) {
        std::uint64_t v = splitmix(state);
        g.s[i] = static_cast<std::uint32_t>(v);
        g.s[i + 1] = static_cast<std::uint32_t>(v >> 32);
    }
    return g;
}

// The sequence of a program that never seeds is the same on every run.
Generator generator = seeded(0.0f);

std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

std::uint32_t nextBits() {
    std::uint32_t* s = generator.s;
    std::uint32_t result = s[0] + s[3];
    std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

}  // namespace

void onError(int handler) { armed = handler; }
int armedHandler() { return armed; }

float timer() {
    double seconds = std::fmod(host::secondsSinceMidnight(), 86400.0);
    double ticks = std::floor(seconds * kTicksPerSecond);
    return static_cast<float>(ticks / kTicksPerSecond);
}

double preciseTimer() { return host::secondsSinceMidnight(); }

long long roundHalfEven(double value) {
    if (!(std::fabs(value) < 9.2e18)) throw Failure(FailureKind::Arithmetic, "Overflow");
    // The default rounding mode rounds halves to the even neighbour.
    return static_cast<long long>(std::nearbyint(value));
}

void seedRandom(float seed) { generator = seeded(seed); }

float random() { return static_cast<float>(nextBits() >> 8) * (1.0f / 16777216.0f); }

unsigned equipmentVideoBits() { return host::monochrome() ? 0x30u : 0x20u; }

void detail::resetServices() {
    armed = 0;
    seedRandom(0.0f);
}

}  // namespace console
