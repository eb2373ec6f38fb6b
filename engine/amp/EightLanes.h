#pragma once

#include "amp/Lanes.h"

#include <type_traits>

namespace torvell
{

// Eight single-precision samples side by side: one host sample's four model-rate samples of both
// channels, the left channel in the low four lanes. With AVX2 an operation on them is one
// instruction on one register; elsewhere the compiler splits it into two of four lanes. The output
// stage's stateless parts, templates over a float or lanes, take them as they take FloatLanes, and
// every lane gives exactly what the float form gives.
using EightLanes = float __attribute__ ((vector_size (32)));
using EightIntLanes = int __attribute__ ((vector_size (32)));

// The forms below are templates for eight lanes only, so they are compiled only where eight lanes
// are used: GCC notes at each function that passes a 32-byte vector by value that it does so
// differently without AVX. They are always inlined (TORVELL_LANES_FORM), so the note concerns no
// one, but it would otherwise be given in every file that includes this one.
template <class F, class Result = F>
using ForEight = std::enable_if_t<std::is_same_v<F, EightLanes>, Result>;
template <class I, class Result = I>
using ForEightInt = std::enable_if_t<std::is_same_v<I, EightIntLanes>, Result>;

template <class F = EightLanes>
TORVELL_LANES_FORM ForEight<F> joined (FloatLanes low, FloatLanes high)
{
    return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
template <class F>
TORVELL_LANES_FORM ForEight<F, FloatLanes> lowHalf (F v) { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
template <class F>
TORVELL_LANES_FORM ForEight<F, FloatLanes> highHalf (F v) { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }
template <class I>
TORVELL_LANES_FORM ForEightInt<I, IntLanes> lowHalf (I v) { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
template <class I>
TORVELL_LANES_FORM ForEightInt<I, IntLanes> highHalf (I v) { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }

// Both channels' four samples at p and q, and back.
template <class F = EightLanes>
TORVELL_LANES_FORM ForEight<F> lanesAt (const float* p, const float* q) { return joined (lanesAt (p), lanesAt (q)); }
template <class F>
TORVELL_LANES_FORM ForEight<F, void> storeLanes (float* p, float* q, F v)
{
    storeLanes (p, lowHalf (v));
    storeLanes (q, highHalf (v));
}

template <class I>
TORVELL_LANES_FORM ForEightInt<I, EightLanes> pick (I c, float a, float b) { return c ? EightLanes {} + a : EightLanes {} + b; }

template <class F>
TORVELL_LANES_FORM ForEight<F, EightIntLanes> truncated (F p) { return __builtin_convertvector (p, EightIntLanes); }
template <class I>
TORVELL_LANES_FORM ForEightInt<I, EightLanes> asFloat (I i) { return __builtin_convertvector (i, EightLanes); }

// One table read in each lane: the rows are fetched four lanes at a time, the interpolation done
// in all eight at once.
template <class I, class F>
TORVELL_LANES_FORM ForEight<F> readRow (const float (*rows)[2], I i, F f)
{
    const RowsInLanes table { { rows, rows, rows, rows } };
    const RowColumns low = rowsAt (table, lowHalf (i));
    const RowColumns high = rowsAt (table, highHalf (i));
    return joined (low.value, high.value) + f * joined (low.step, high.step);
}

// The selects of Lanes.h, written as the comparisons they are. The compiler makes each a min or a
// max where it can, else a compare and a blend; either way a lane gives the float form's bits.
template <class F>
TORVELL_LANES_FORM ForEight<F> smallerOf (F a, F b) { return a < b ? a : b; }
template <class F>
TORVELL_LANES_FORM ForEight<F> largerOf (F a, F b) { return a < b ? b : a; }
// With lo <= hi: a v below lo gives lo, a NaN stays.
template <class F>
TORVELL_LANES_FORM ForEight<F> clampTo (F v, F lo, F hi) { return largerOf (smallerOf (hi, v), lo); }

template <class F>
TORVELL_LANES_FORM ForEight<F> smallerOf (F a, float b) { return smallerOf (a, F {} + b); }
template <class F>
TORVELL_LANES_FORM ForEight<F> largerOf (float a, F b) { return largerOf (F {} + a, b); }
template <class F>
TORVELL_LANES_FORM ForEight<F> clampTo (F v, float lo, float hi) { return clampTo (v, F {} + lo, F {} + hi); }

// |x| as the sign bit cleared.
template <class F>
TORVELL_LANES_FORM ForEight<F> magnitudeOf (F x) { return reinterpret_cast<F> (reinterpret_cast<EightIntLanes> (x) & 0x7fffffff); }

} // namespace torvell
