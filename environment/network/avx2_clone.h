// WITH_AVX2_CLONE before a function compiles it twice, with everything it calls taken in, for the
// baseline and for AVX2, and takes the machine's best at run time. Both do the same IEEE
// operations in the same order (the build fuses no multiply-adds), so they give the same bits;
// other compilers get the baseline alone.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WITH_AVX2_CLONE __attribute__((target_clones("avx2", "default"), flatten))
#else
#define WITH_AVX2_CLONE
#endif
