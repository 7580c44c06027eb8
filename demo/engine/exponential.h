// The network's exponential, e^x in single precision with every bit fixed by this code, so that
// training gives the same weights on every machine (the C library's expf picks one of several
// versions at run time, and they differ in a few last bits). The method is the usual one for expf:
// x * 32 / ln 2 = k + r, e^x = 2^(k/32) * p(r) with a cubic p, worked in double precision with
// fused multiply-adds and rounded once to single.
//
// exponential() works on one value, exponentialLanes() on eight at once (x86-64 with AVX2 and FMA,
// for the callers that have checked the machine has them): the same operations in the same order,
// so both give the same bits. exponential_simd128.h has it on four lanes for WebAssembly.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace demo {
namespace exponential_detail {

inline constexpr double kScaledInverseLn2 = 0x1.71547652b82fep+5;  // 32 / ln 2
inline constexpr double kRoundingShift = 0x1.8p+52;                // adding it rounds to an integer
// p(r) = kC0 r^3 + kC1 r^2 + kC2 r + 1, for 2^(r/32).
inline constexpr double kC0 = 0x1.c6af84b912394p-20;
inline constexpr double kC1 = 0x1.ebfce50fac4f3p-13;
inline constexpr double kC2 = 0x1.62e42ff0c52d6p-6;

// 2^(i/32) rounded to double, with i << 47 taken from its bits: adding k << 47 for k = 32q + i
// then gives 2^(k/32) with its exponent.
inline constexpr std::uint64_t kPowers[32] = {
    0x3ff0000000000000, 0x3fefd9b0d3158574, 0x3fefb5586cf9890f, 0x3fef9301d0125b51,
    0x3fef72b83c7d517b, 0x3fef54873168b9aa, 0x3fef387a6e756238, 0x3fef1e9df51fdee1,
    0x3fef06fe0a31b715, 0x3feef1a7373aa9cb, 0x3feedea64c123422, 0x3feece086061892d,
    0x3feebfdad5362a27, 0x3feeb42b569d4f82, 0x3feeab07dd485429, 0x3feea47eb03a5585,
    0x3feea09e667f3bcd, 0x3fee9f75e8ec5f74, 0x3feea11473eb0187, 0x3feea589994cce13,
    0x3feeace5422aa0db, 0x3feeb737b0cdc5e5, 0x3feec49182a3f090, 0x3feed503b23e255d,
    0x3feee89f995ad3ad, 0x3feeff76f2fb5e47, 0x3fef199bdd85529c, 0x3fef3720dcef9069,
    0x3fef5818dcfba487, 0x3fef7c97337b9b5f, 0x3fefa4afa2a490da, 0x3fefd0765b6e4540,
};

// The top 12 bits of |x| (exponent and the first mantissa bit): from 0x42b on, |x| >= 88 or x is
// not a number, and the edges of the range are decided before the common method.
inline constexpr std::uint32_t kLargeTop = 0x42b;

// The bits of a value as another type of the same size.
template <typename To, typename From>
inline To bitsAs(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

inline std::uint32_t absoluteTop(float x) { return (bitsAs<std::uint32_t>(x) >> 20) & 0x7ff; }

// The common method, for |x| < 88 and for the large x that are neither overflow nor underflow.
inline float common(float x) {
    const double xd = x;
    const double shifted = std::fma(kScaledInverseLn2, xd, kRoundingShift);
    const std::uint64_t k = bitsAs<std::uint64_t>(shifted);
    const double kd = shifted - kRoundingShift;
    const double r = std::fma(kScaledInverseLn2, xd, -kd);
    const double scale = bitsAs<double>(kPowers[k % 32] + (k << 47));
    const double z = std::fma(kC0, r, kC1);
    const double r2 = r * r;
    double y = std::fma(kC2, r, 1.0);
    y = std::fma(z, r2, y);
    y = y * scale;
    return static_cast<float>(y);
}

// |x| >= 88, infinity and NaN.
inline float large(float x) {
    if (x == -INFINITY) return 0.0f;
    if (absoluteTop(x) >= 0x7f8) return x + x;  // +infinity, NaN
    if (x > 0x1.62e42ep6f) return INFINITY;     // past ln(2^128)
    if (x < -0x1.9fe368p6f) return 0.0f;        // below ln(2^-150)
    if (x < -0x1.9d1d9ep6f) return 0x1p-149f;   // below ln(2^-149): the smallest value there is
    return common(x);
}

// The common method with plain multiplications and additions. Their results lie within 2^-45 of
// the fused ones (relative to y), so they give the same float unless x * 32 / ln 2 is that near
// a half-integer (where k could differ) or y that near a rounding boundary of a float: there the
// fused method decides.
inline float commonUnfused(float x) {
    const double xd = x;
    const double product = kScaledInverseLn2 * xd;
    const double shifted = product + kRoundingShift;
    const double kd = shifted - kRoundingShift;
    const double r = product - kd;
    if (std::fabs(std::fabs(r) - 0.5) < 0x1p-30) return common(x);
    const std::uint64_t k = bitsAs<std::uint64_t>(shifted);
    const double scale = bitsAs<double>(kPowers[k % 32] + (k << 47));
    const double z = kC0 * r + kC1;
    const double r2 = r * r;
    double y = kC2 * r + 1.0;
    y = z * r2 + y;
    y = y * scale;
    const float rounded = static_cast<float>(y);
    constexpr double kMargin = 0x1p-40;
    if (static_cast<float>(y * (1 + kMargin)) != rounded ||
        static_cast<float>(y * (1 - kMargin)) != rounded)
        return common(x);
    return rounded;
}

}  // namespace exponential_detail

// The bits of exponential() without fused multiply-adds, for machines without them (WebAssembly,
// whose std::fma is worked out in integers, many times slower). demo_exponential_check compares
// the two over every float.
inline float exponentialUnfused(float x) {
    using namespace exponential_detail;
    return absoluteTop(x) >= kLargeTop ? large(x) : commonUnfused(x);
}

inline float exponential(float x) {
#if defined(__wasm__)
    return exponentialUnfused(x);
#else
    using namespace exponential_detail;
    return absoluteTop(x) >= kLargeTop ? large(x) : common(x);
#endif
}

#if defined(__x86_64__)

// kPowers as the low and the high 32 bits of each entry, eight entries to a row: eight lanes look
// their powers up with permutes and blends, far sooner than a gather delivers them.
struct PowerHalves {
    alignas(32) std::uint32_t low[32];
    alignas(32) std::uint32_t high[32];
};
inline constexpr PowerHalves kPowerHalves = [] {
    PowerHalves halves{};
    for (int i = 0; i < 32; ++i) {
        halves.low[i] = static_cast<std::uint32_t>(exponential_detail::kPowers[i]);
        halves.high[i] = static_cast<std::uint32_t>(exponential_detail::kPowers[i] >> 32);
    }
    return halves;
}();

// The first steps of the common method on four lanes: x * 32 / ln 2 shifted to round (its low
// bits are k), and r.
struct ReducedLanes {
    __m256d shifted;
    __m256d r;
};

__attribute__((target("avx2,fma"))) inline ReducedLanes reducedLanes(__m128 x) {
    using namespace exponential_detail;
    const __m256d xd = _mm256_cvtps_pd(x);
    const __m256d shift = _mm256_set1_pd(kRoundingShift);
    const __m256d shifted = _mm256_fmadd_pd(_mm256_set1_pd(kScaledInverseLn2), xd, shift);
    const __m256d kd = _mm256_sub_pd(shifted, shift);
    return {shifted, _mm256_fmsub_pd(_mm256_set1_pd(kScaledInverseLn2), xd, kd)};
}

// The words at index (low 3 bits) of eight of a row's words.
__attribute__((target("avx2,fma"))) inline __m256 permuted(const std::uint32_t* words,
                                                           __m256i index) {
    return _mm256_permutevar8x32_ps(_mm256_load_ps(reinterpret_cast<const float*>(words)), index);
}

// The row's word at index (low 5 bits) of each of the eight lanes.
__attribute__((target("avx2,fma"))) inline __m256 lookedUp(const std::uint32_t (&row)[32],
                                                           __m256i index) {
    // Bits 3 and 4 of the index moved to the sign, which the blends go by.
    const __m256 bit3 = _mm256_castsi256_ps(_mm256_slli_epi32(index, 28));
    const __m256 bit4 = _mm256_castsi256_ps(_mm256_slli_epi32(index, 27));
    return _mm256_blendv_ps(
        _mm256_blendv_ps(permuted(&row[0], index), permuted(&row[8], index), bit3),
        _mm256_blendv_ps(permuted(&row[16], index), permuted(&row[24], index), bit3), bit4);
}

// p(r) times 2^(k/32), rounded to single.
__attribute__((target("avx2,fma"))) inline __m128 scaledPolynomial(ReducedLanes reduced,
                                                                   __m256i power) {
    using namespace exponential_detail;
    const __m256d r = reduced.r;
    const __m256i k = _mm256_castpd_si256(reduced.shifted);
    const __m256d scale = _mm256_castsi256_pd(_mm256_add_epi64(power, _mm256_slli_epi64(k, 47)));
    const __m256d z = _mm256_fmadd_pd(_mm256_set1_pd(kC0), r, _mm256_set1_pd(kC1));
    const __m256d r2 = _mm256_mul_pd(r, r);
    __m256d y = _mm256_fmadd_pd(_mm256_set1_pd(kC2), r, _mm256_set1_pd(1.0));
    y = _mm256_fmadd_pd(z, r2, y);
    y = _mm256_mul_pd(y, scale);
    return _mm256_cvtpd_ps(y);
}

// Eight lanes as their two halves of four, lanes 0-3 and 4-7.
struct LaneHalves {
    __m128 low, high;
};

// The common method on eight lanes, as two rows of four in double precision.
__attribute__((target("avx2,fma"))) inline LaneHalves exponentialCommonLanes(LaneHalves x) {
    using namespace exponential_detail;
    const ReducedLanes low = reducedLanes(x.low);
    const ReducedLanes high = reducedLanes(x.high);
    // The low words of the shifted values, as [low 0 1, high 0 1, low 2 3, high 2 3]: the
    // unpacking of the looked-up halves then gives each row's 64-bit powers in order.
    const __m256i index = _mm256_castps_si256(_mm256_shuffle_ps(
        _mm256_castpd_ps(low.shifted), _mm256_castpd_ps(high.shifted), _MM_SHUFFLE(2, 0, 2, 0)));
    const __m256i lowWords = _mm256_castps_si256(lookedUp(kPowerHalves.low, index));
    const __m256i highWords = _mm256_castps_si256(lookedUp(kPowerHalves.high, index));
    return {scaledPolynomial(low, _mm256_unpacklo_epi32(lowWords, highWords)),
            scaledPolynomial(high, _mm256_unpackhi_epi32(lowWords, highWords))};
}

// True for the four lanes of |x| >= 88 or NaN.
__attribute__((target("avx2,fma"))) inline __m128i largeLanes(__m128 x) {
    using namespace exponential_detail;
    const __m128i top =
        _mm_and_si128(_mm_srli_epi32(_mm_castps_si128(x), 20), _mm_set1_epi32(0x7ff));
    return _mm_cmpgt_epi32(top, _mm_set1_epi32(kLargeTop - 1));
}

// e^x of eight lanes, in halves for callers that keep them so. Lanes of |x| >= 88 or NaN (rare: a
// network far off its course) take the single-value way for their edges.
__attribute__((target("avx2,fma"))) inline LaneHalves exponentialLanes(LaneHalves x) {
    using namespace exponential_detail;
    LaneHalves e = exponentialCommonLanes(x);
    const __m128i isLarge = _mm_or_si128(largeLanes(x.low), largeLanes(x.high));
    if (!_mm_testz_si128(isLarge, isLarge)) [[unlikely]] {
        alignas(16) float in[8], out[8];
        _mm_store_ps(&in[0], x.low);
        _mm_store_ps(&in[4], x.high);
        _mm_store_ps(&out[0], e.low);
        _mm_store_ps(&out[4], e.high);
        for (int lane = 0; lane < 8; ++lane)
            if (absoluteTop(in[lane]) >= kLargeTop) out[lane] = large(in[lane]);
        e = {_mm_load_ps(&out[0]), _mm_load_ps(&out[4])};
    }
    return e;
}

// e^x of eight lanes.
__attribute__((target("avx2,fma"))) inline __m256 exponentialLanes(__m256 x) {
    const LaneHalves e =
        exponentialLanes(LaneHalves{_mm256_castps256_ps128(x), _mm256_extractf128_ps(x, 1)});
    return _mm256_insertf128_ps(_mm256_castps128_ps256(e.low), e.high, 1);
}

#endif

}  // namespace demo
