// exponential() on four lanes with WebAssembly's SIMD, which has no fused multiply-add: the
// method of exponentialUnfused on two rows of two doubles, the same operations in the same order,
// so every lane it decides has the bits of exponential(). The lanes it leaves undecided (where the
// fused method decides), and those of |x| >= 87 or NaN short of overflow, take exponential() one
// by one.
#pragma once

#if defined(__wasm_simd128__)

#include "demo/engine/exponential.h"

#include <wasm_simd128.h>
#include <cstdint>

namespace demo {
namespace exponential_detail {

// The unfused common method on two lanes, before the rounding to single.
inline v128_t unroundedPair(v128_t xd) {
    const v128_t shift = wasm_f64x2_splat(kRoundingShift);
    const v128_t product = wasm_f64x2_mul(wasm_f64x2_splat(kScaledInverseLn2), xd);
    const v128_t shifted = wasm_f64x2_add(product, shift);
    const v128_t kd = wasm_f64x2_sub(shifted, shift);
    const v128_t r = wasm_f64x2_sub(product, kd);
    // k's low 32 bits are the low word of each lane; the table has no vector lookup.
    const v128_t powers = wasm_i64x2_make(
        static_cast<std::int64_t>(kPowers[wasm_i32x4_extract_lane(shifted, 0) & 31]),
        static_cast<std::int64_t>(kPowers[wasm_i32x4_extract_lane(shifted, 2) & 31]));
    const v128_t scale = wasm_i64x2_add(powers, wasm_i64x2_shl(shifted, 47));
    const v128_t z =
        wasm_f64x2_add(wasm_f64x2_mul(wasm_f64x2_splat(kC0), r), wasm_f64x2_splat(kC1));
    const v128_t r2 = wasm_f64x2_mul(r, r);
    v128_t y = wasm_f64x2_add(wasm_f64x2_mul(wasm_f64x2_splat(kC2), r), wasm_f64x2_splat(1.0));
    y = wasm_f64x2_add(wasm_f64x2_mul(z, r2), y);
    return wasm_f64x2_mul(y, scale);
}

// Two rows of two doubles rounded to single, as one row of four.
inline v128_t roundedToSingle(v128_t low, v128_t high) {
    return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(low), wasm_f32x4_demote_f64x2_zero(high),
                              0, 1, 4, 5);
}

// The lanes the unfused method cannot decide: y within 2^13 of its last bits (well past their
// distance from the fused y) of halfway between two floats, seen in the 29 bits below a float's
// mantissa; valid for normal floats, which e^x is for |x| < 87. (Where x * 32 / ln 2 lies that
// near a half-integer the unfused k could differ too, which exponentialUnfused looks out for; over
// every float the lanes give the bits of exponential() without it: demo_exponential_check.)
inline v128_t undecidedLanes(v128_t x, v128_t yLow, v128_t yHigh) {
    const v128_t lowWords = wasm_i32x4_shuffle(yLow, yHigh, 0, 2, 4, 6);
    const v128_t belowMantissa = wasm_v128_and(lowWords, wasm_i32x4_splat(0x1fffffff));
    const v128_t fromHalfway =
        wasm_i32x4_abs(wasm_i32x4_sub(belowMantissa, wasm_i32x4_splat(1 << 28)));
    const v128_t nearHalfway = wasm_i32x4_lt(fromHalfway, wasm_i32x4_splat(1 << 13));
    // |x| >= 87, infinity and NaN, by their bits.
    const v128_t absoluteBits = wasm_v128_and(x, wasm_i32x4_splat(0x7fffffff));
    const v128_t outside = wasm_i32x4_ge(absoluteBits, wasm_i32x4_splat(0x42ae0000));
    return wasm_v128_or(nearHalfway, outside);
}

}  // namespace exponential_detail

// e^x of four lanes (f32x4).
inline v128_t exponentialLanes(v128_t x) {
    using namespace exponential_detail;
    const v128_t yLow = unroundedPair(wasm_f64x2_promote_low_f32x4(x));
    const v128_t yHigh =
        unroundedPair(wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(x, x, 2, 3, 2, 3)));
    // Past ln(2^128) e^x is infinite, as in large(); a network far off its course gets there often.
    const v128_t overflows = wasm_f32x4_gt(x, wasm_f32x4_splat(0x1.62e42ep6f));
    const v128_t e =
        wasm_v128_bitselect(wasm_f32x4_splat(INFINITY), roundedToSingle(yLow, yHigh), overflows);
    const v128_t undecided = wasm_v128_andnot(undecidedLanes(x, yLow, yHigh), overflows);
    if (!wasm_v128_any_true(undecided)) [[likely]]
        return e;
    alignas(16) float in[4], out[4];
    wasm_v128_store(in, x);
    wasm_v128_store(out, e);
    const std::uint32_t lanes = wasm_i32x4_bitmask(undecided);
    for (int lane = 0; lane < 4; ++lane)
        if (lanes & (1u << lane)) out[lane] = exponential(in[lane]);
    return wasm_v128_load(out);
}

}  // namespace demo

#endif
