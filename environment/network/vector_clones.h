// WITH_VECTOR_CLONES before a function compiles it three times, with everything it calls taken
// in, for the baseline, for AVX2 and for AVX-512 (x86-64-v4, eight doubles a vector), and takes
// the machine's best at run time. All do the same IEEE operations in the same order (the build
// fuses no multiply-adds), so they give the same bits; other compilers get the baseline alone.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WITH_VECTOR_CLONES \
    __attribute__((target_clones("arch=x86-64-v4", "avx2", "default"), flatten))
#else
#define WITH_VECTOR_CLONES
#endif
