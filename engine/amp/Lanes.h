#pragma once

#include <cstring>

namespace torvell
{

// Four single-precision samples side by side. The amplifier's stateless parts are written once,
// as templates over a plain float or four lanes; the compiler's vector operators do the same
// arithmetic in each lane, so a lane gives exactly what the float form gives.
using FloatLanes = float __attribute__ ((vector_size (16)));
using IntLanes = int __attribute__ ((vector_size (16)));

inline FloatLanes lanesAt (const float* p)
{
    FloatLanes v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void storeLanes (float* p, FloatLanes v) { std::memcpy (p, &v, sizeof v); }

// a where the condition holds, else b, for two constants.
inline float pick (bool c, float a, float b) { return c ? a : b; }
inline FloatLanes pick (IntLanes c, float a, float b) { return c ? FloatLanes {} + a : FloatLanes {} + b; }

// Truncation towards zero and back.
inline int truncated (float p) { return static_cast<int> (p); }
inline IntLanes truncated (FloatLanes p) { return __builtin_convertvector (p, IntLanes); }
inline float asFloat (int i) { return static_cast<float> (i); }
inline FloatLanes asFloat (IntLanes i) { return __builtin_convertvector (i, FloatLanes); }

// Linear interpolation in a table of (value, step to the next value) rows at row i, fraction f.
inline float readRow (const float (*rows)[2], int i, float f) { return rows[i][0] + f * rows[i][1]; }
inline FloatLanes readRow (const float (*rows)[2], IntLanes i, FloatLanes f)
{
    const FloatLanes value { rows[i[0]][0], rows[i[1]][0], rows[i[2]][0], rows[i[3]][0] };
    const FloatLanes step { rows[i[0]][1], rows[i[1]][1], rows[i[2]][1], rows[i[3]][1] };
    return value + f * step;
}

// One float field of four records, one record in each lane.
template <class Record, class Owner>
FloatLanes fieldAcross (float Owner::*field, const Record& a, const Record& b, const Record& c, const Record& d)
{
    return FloatLanes { a.*field, b.*field, c.*field, d.*field };
}

// std::clamp (v, lo, hi) and std::max (a, b), with the same comparisons and so the same NaN handling.
// The bounds may be lanes of their own.
template <class F, class Bound>
F clampTo (F v, Bound lo, Bound hi)
{
    return v < lo ? lo : (hi < v ? hi : v);
}

template <class F>
F largerOf (F a, F b)
{
    return a < b ? b : a;
}

} // namespace torvell
