#pragma once

#include "isa/Lanes.h"

#include <cmath>

#if TORVELL_VECTORS_SSE
#include <emmintrin.h>
#endif
#if TORVELL_VECTORS_SSE && defined(__AVX__)
#include <immintrin.h>
#endif

namespace torvell
{

// Selects written as the comparisons they are, with their NaN handling: a < b ? a : b,
// a < b ? b : a, and std::clamp (v, lo, hi). On x86 the four-lane forms are the processor's min
// and max, which compare the same way and return the same operand on a NaN, so they give the same
// bits in one instruction instead of a compare and a blend. (ARM's min and max return a NaN from
// either operand, so there the comparisons stay, as a compare and a bit select.)
TORVELL_FORCE_INLINE inline float smallerOf (float a, float b) { return a < b ? a : b; }
TORVELL_FORCE_INLINE inline float largerOf (float a, float b) { return a < b ? b : a; }
TORVELL_FORCE_INLINE inline float clampTo (float v, float lo, float hi) { return v < lo ? lo : (hi < v ? hi : v); }

#if TORVELL_VECTORS_SSE
TORVELL_FORCE_INLINE inline Float4 smallerOf (Float4 a, Float4 b) { return _mm_min_ps (a, b); }
TORVELL_FORCE_INLINE inline Float4 largerOf (Float4 a, Float4 b) { return _mm_max_ps (b, a); }
// With lo <= hi: a v below lo gives lo, a NaN stays.
TORVELL_FORCE_INLINE inline Float4 clampTo (Float4 v, Float4 lo, Float4 hi) { return _mm_max_ps (lo, _mm_min_ps (hi, v)); }
#else
TORVELL_FORCE_INLINE inline Float4 smallerOf (Float4 a, Float4 b) { return a < b ? a : b; }
TORVELL_FORCE_INLINE inline Float4 largerOf (Float4 a, Float4 b) { return a < b ? b : a; }
TORVELL_FORCE_INLINE inline Float4 clampTo (Float4 v, Float4 lo, Float4 hi) { return largerOf (smallerOf (hi, v), lo); }
#endif

TORVELL_FORCE_INLINE inline Float4 smallerOf (Float4 a, float b) { return smallerOf (a, Float4 {} + b); }
TORVELL_FORCE_INLINE inline Float4 largerOf (float a, Float4 b) { return largerOf (Float4 {} + a, b); }
TORVELL_FORCE_INLINE inline Float4 clampTo (Float4 v, float lo, float hi) { return clampTo (v, Float4 {} + lo, Float4 {} + hi); }

// Eight lanes, instantiated only where AVX is compiled in: the processor's min and max, as for four
// lanes (left to itself the compiler makes most of them a compare and a blend, two operations).
#if TORVELL_VECTORS_SSE && defined(__AVX__)
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> smallerOf (F a, F b) { return _mm256_min_ps (a, b); }
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> largerOf (F a, F b) { return _mm256_max_ps (b, a); }
#else
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> smallerOf (F a, F b) { return a < b ? a : b; }
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> largerOf (F a, F b) { return a < b ? b : a; }
#endif
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> clampTo (F v, F lo, F hi) { return largerOf (smallerOf (hi, v), lo); }
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> smallerOf (F a, float b) { return smallerOf (a, F {} + b); }
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> largerOf (float a, F b) { return largerOf (F {} + a, b); }
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> clampTo (F v, float lo, float hi) { return clampTo (v, F {} + lo, F {} + hi); }

// |x| as the sign bit cleared.
TORVELL_FORCE_INLINE inline float magnitudeOf (float x) { return std::fabs (x); }
#if TORVELL_VECTORS_SSE
TORVELL_FORCE_INLINE inline Float4 magnitudeOf (Float4 x) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x); }
#else
TORVELL_FORCE_INLINE inline Float4 magnitudeOf (Float4 x) { return reinterpret_cast<Float4> (reinterpret_cast<Int4> (x) & 0x7fffffff); }
#endif
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> magnitudeOf (F x) { return reinterpret_cast<F> (reinterpret_cast<Int8> (x) & 0x7fffffff); }

// v where it is above lo, else lo (also for NaN), and v where it is below hi, else hi. The
// compiler does not always see the pair's select as one with a constant bound, so on x86 the pair
// forms name the max and min instructions.
TORVELL_FORCE_INLINE inline double atLeast (double v, double lo) { return v > lo ? v : lo; }
TORVELL_FORCE_INLINE inline double atMost (double v, double hi) { return v < hi ? v : hi; }
#if TORVELL_VECTORS_SSE
TORVELL_FORCE_INLINE inline Double2 atLeast (Double2 v, double lo) { return _mm_max_pd (v, _mm_set1_pd (lo)); }
TORVELL_FORCE_INLINE inline Double2 atMost (Double2 v, double hi) { return _mm_min_pd (v, _mm_set1_pd (hi)); }
#else
TORVELL_FORCE_INLINE inline Double2 atLeast (Double2 v, double lo)
{
    const Double2 bound = pairOf (lo, lo);
    return v > bound ? v : bound;
}
TORVELL_FORCE_INLINE inline Double2 atMost (Double2 v, double hi)
{
    const Double2 bound = pairOf (hi, hi);
    return v < bound ? v : bound;
}
#endif

} // namespace torvell
