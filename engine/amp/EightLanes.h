#pragma once

#include "amp/Lanes.h"

namespace torvell
{

// Eight single-precision samples side by side: one host sample's four model-rate samples of both
// channels, the left channel in the low four lanes. With AVX2 an operation on them is one
// instruction on one register; on the baseline path the compiler splits it into two of four lanes.
// The output stage's stateless parts, templates over a float or lanes, take them as they take
// FloatLanes, and every lane gives exactly what the float form gives.
using EightLanes = float __attribute__ ((vector_size (32)));
using EightIntLanes = int __attribute__ ((vector_size (32)));

inline EightLanes joined (FloatLanes low, FloatLanes high)
{
    return __builtin_shufflevector (low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}
inline FloatLanes lowHalf (EightLanes v) { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
inline FloatLanes highHalf (EightLanes v) { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }
inline IntLanes lowHalf (EightIntLanes v) { return __builtin_shufflevector (v, v, 0, 1, 2, 3); }
inline IntLanes highHalf (EightIntLanes v) { return __builtin_shufflevector (v, v, 4, 5, 6, 7); }

// Both channels' four samples at p and q, and back.
inline EightLanes lanesAt (const float* p, const float* q) { return joined (lanesAt (p), lanesAt (q)); }
inline void storeLanes (float* p, float* q, EightLanes v)
{
    storeLanes (p, lowHalf (v));
    storeLanes (q, highHalf (v));
}

inline EightLanes pick (EightIntLanes c, float a, float b) { return c ? EightLanes {} + a : EightLanes {} + b; }

inline EightIntLanes truncated (EightLanes p) { return __builtin_convertvector (p, EightIntLanes); }
inline EightLanes asFloat (EightIntLanes i) { return __builtin_convertvector (i, EightLanes); }

// One table read in each lane: the rows are fetched four lanes at a time, the interpolation done
// in all eight at once.
inline EightLanes readRow (const float (*rows)[2], EightIntLanes i, EightLanes f)
{
    const RowsInLanes table { { rows, rows, rows, rows } };
    const RowColumns low = rowsAt (table, lowHalf (i));
    const RowColumns high = rowsAt (table, highHalf (i));
    return joined (low.value, high.value) + f * joined (low.step, high.step);
}

// The selects of Lanes.h, written as the comparisons they are. The compiler makes each a min or a
// max where it can, else a compare and a blend; either way a lane gives the float form's bits.
inline EightLanes smallerOf (EightLanes a, EightLanes b) { return a < b ? a : b; }
inline EightLanes largerOf (EightLanes a, EightLanes b) { return a < b ? b : a; }
// With lo <= hi: a v below lo gives lo, a NaN stays.
inline EightLanes clampTo (EightLanes v, EightLanes lo, EightLanes hi) { return largerOf (smallerOf (hi, v), lo); }

inline EightLanes smallerOf (EightLanes a, float b) { return smallerOf (a, EightLanes {} + b); }
inline EightLanes largerOf (float a, EightLanes b) { return largerOf (EightLanes {} + a, b); }
inline EightLanes clampTo (EightLanes v, float lo, float hi) { return clampTo (v, EightLanes {} + lo, EightLanes {} + hi); }

// |x| as the sign bit cleared.
inline EightLanes magnitudeOf (EightLanes x) { return reinterpret_cast<EightLanes> (reinterpret_cast<EightIntLanes> (x) & 0x7fffffff); }

} // namespace torvell
