#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace torvell
{

// The left and right channels' values of one double-precision quantity side by side: one SSE2
// register on x86-64. The compiler's vector operators do the same IEEE operation in each lane, so
// a lane gives exactly what the plain double gives. The helpers below come in both forms, so a
// model written as a template over its number type reads the same for one channel or two.
using DoublePair = double __attribute__ ((vector_size (16)));
using FloatPair = float __attribute__ ((vector_size (8)));
using IndexPair = int __attribute__ ((vector_size (8)));

inline DoublePair pairOf (double left, double right) { return DoublePair { left, right }; }

// v where it is above lo, else lo (also for NaN), and v where it is below hi, else hi: one
// max or min instruction each. The compiler does not always see the select as one with a
// constant bound, so the pair forms name the instructions where the target has them.
inline double atLeast (double v, double lo) { return v > lo ? v : lo; }
inline double atMost (double v, double hi) { return v < hi ? v : hi; }
#if defined(__SSE2__)
inline DoublePair atLeast (DoublePair v, double lo) { return _mm_max_pd (v, _mm_set1_pd (lo)); }
inline DoublePair atMost (DoublePair v, double hi) { return _mm_min_pd (v, _mm_set1_pd (hi)); }
#else
inline DoublePair atLeast (DoublePair v, double lo)
{
    const DoublePair bound = pairOf (lo, lo);
    return v > bound ? v : bound;
}
inline DoublePair atMost (DoublePair v, double hi)
{
    const DoublePair bound = pairOf (hi, hi);
    return v < bound ? v : bound;
}
#endif

// Truncation towards zero and back.
inline int truncated (double v) { return static_cast<int> (v); }
inline IndexPair truncated (DoublePair v) { return __builtin_convertvector (v, IndexPair); }
inline double asDouble (int i) { return static_cast<double> (i); }
inline DoublePair asDouble (IndexPair i) { return __builtin_convertvector (i, DoublePair); }

// Row i of a table, a row per lane.
inline double rowAt (const double* rows, int i) { return rows[i]; }
inline DoublePair rowAt (const double* rows, IndexPair i) { return pairOf (rows[i[0]], rows[i[1]]); }

// Widened from and rounded to single precision.
inline double toDouble (float v) { return static_cast<double> (v); }
inline DoublePair toDouble (FloatPair v) { return __builtin_convertvector (v, DoublePair); }
inline float toFloat (double v) { return static_cast<float> (v); }
inline FloatPair toFloat (DoublePair v) { return __builtin_convertvector (v, FloatPair); }

} // namespace torvell
