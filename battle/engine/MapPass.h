#pragma once
// MAP_PASS marks a pass over the whole map, or over a block of it, written
// with masks rather than conditions so that its loop vectorizes. Such a pass
// is kept out of line and built three times, for the baseline processor, for
// one with vectors twice as wide (AVX2) and for one with vectors four times as
// wide and masks (the x86-64 level 4 of AVX-512), the loader choosing as the
// program starts. Clang takes no clones of a function kept out of line nor of
// a template.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define MAP_PASS __attribute__((noinline, target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define MAP_PASS __attribute__((noinline))
#endif
