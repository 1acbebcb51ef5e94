#pragma once

// Hot pixel loops are compiled twice, for AVX2 and for the baseline x86-64 instruction set,
// and the loader picks the copy the processor can run: the build stays portable while the
// vectoriser gets 32-byte registers and byte shuffles for the three-byte pixels.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
#define STILLREEL_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define STILLREEL_VECTOR_CLONES
#endif
