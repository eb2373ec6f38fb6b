#pragma once

#include "isa/Processor.h"

#include <cstring>
#include <type_traits>

namespace torvell
{

// The engine's vector vocabulary: a few numbers side by side in the compiler's generic vectors.
// Their operators do the same IEEE operation in each lane as on a plain number, so a lane gives
// exactly what the scalar form gives, and the compiler maps each type onto the registers the code
// is built for (one or two SSE or NEON registers, one AVX register). The models are written as
// templates over a plain number or lanes, with the forms below in both, so they read the same for
// one sample and for several.
using Float2 = float __attribute__ ((vector_size (8)));
using Float4 = float __attribute__ ((vector_size (16)));
using Float8 = float __attribute__ ((vector_size (32)));
using Int2 = int __attribute__ ((vector_size (8)));
using Int4 = int __attribute__ ((vector_size (16)));
using Int8 = int __attribute__ ((vector_size (32)));
using Double2 = double __attribute__ ((vector_size (16)));

// Lanes from and to unaligned memory, through references: by value, an eight-lane vector is
// passed one way where AVX is enabled and another way where it is not.
template <class V>
TORVELL_FORCE_INLINE inline void loadLanes (V& v, const float* p)
{
    std::memcpy (&v, p, sizeof (V));
}

template <class V>
TORVELL_FORCE_INLINE inline void storeLanes (float* p, const V& v)
{
    std::memcpy (p, &v, sizeof (V));
}

TORVELL_FORCE_INLINE inline Float4 lanesAt (const float* p)
{
    Float4 v;
    loadLanes (v, p);
    return v;
}

// Truncation towards zero and back, and between precisions.
TORVELL_FORCE_INLINE inline int truncated (float v) { return static_cast<int> (v); }
TORVELL_FORCE_INLINE inline Int4 truncated (Float4 v) { return __builtin_convertvector (v, Int4); }
TORVELL_FORCE_INLINE inline int truncated (double v) { return static_cast<int> (v); }
TORVELL_FORCE_INLINE inline Int2 truncated (Double2 v) { return __builtin_convertvector (v, Int2); }
TORVELL_FORCE_INLINE inline float asFloat (int i) { return static_cast<float> (i); }
TORVELL_FORCE_INLINE inline Float4 asFloat (Int4 i) { return __builtin_convertvector (i, Float4); }
TORVELL_FORCE_INLINE inline double asDouble (int i) { return static_cast<double> (i); }
TORVELL_FORCE_INLINE inline Double2 asDouble (Int2 i) { return __builtin_convertvector (i, Double2); }
TORVELL_FORCE_INLINE inline double toDouble (float v) { return static_cast<double> (v); }
TORVELL_FORCE_INLINE inline Double2 toDouble (Float2 v) { return __builtin_convertvector (v, Double2); }
TORVELL_FORCE_INLINE inline float toFloat (double v) { return static_cast<float> (v); }
TORVELL_FORCE_INLINE inline Float2 toFloat (Double2 v) { return __builtin_convertvector (v, Float2); }

// Two double-precision values side by side: the left and right channels of one quantity.
TORVELL_FORCE_INLINE inline Double2 pairOf (double left, double right) { return Double2 { left, right }; }

// Row i of a table, a row per lane.
TORVELL_FORCE_INLINE inline double rowAt (const double* rows, int i) { return rows[i]; }
TORVELL_FORCE_INLINE inline Double2 rowAt (const double* rows, Int2 i) { return pairOf (rows[i[0]], rows[i[1]]); }

// The forms that take or return eight lanes by value are templates that accept nothing else, so
// they are compiled only where they are used: in the kernels built for AVX, whose calling
// convention they then follow.
template <class V, class Lanes, class Result = V>
using OnlyFor = std::enable_if_t<std::is_same_v<V, Lanes>, Result>;

template <class F = Float8>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> joined (Float4 low, Float4 high)
{
    return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, Float4> lowHalf (F v) { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, Float4> highHalf (F v) { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }
template <class I>
TORVELL_FORCE_INLINE inline OnlyFor<I, Int8, Int4> lowHalf (I v) { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
template <class I>
TORVELL_FORCE_INLINE inline OnlyFor<I, Int8, Int4> highHalf (I v) { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }

// Four lanes at p and four at q as eight, and back.
template <class F = Float8>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> lanesAt (const float* p, const float* q)
{
    return joined (lanesAt (p), lanesAt (q));
}
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> storeLanes (float* p, float* q, F v)
{
    storeLanes (p, lowHalf (v));
    storeLanes (q, highHalf (v));
}

template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, Int8> truncated (F v) { return __builtin_convertvector (v, Int8); }
template <class I>
TORVELL_FORCE_INLINE inline OnlyFor<I, Int8, Float8> asFloat (I i) { return __builtin_convertvector (i, Float8); }

} // namespace torvell
