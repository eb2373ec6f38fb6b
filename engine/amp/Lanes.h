#pragma once

#include <cmath>
#include <cstring>
#include <xmmintrin.h>

namespace torvell
{

// Four single-precision samples side by side. The amplifier's stateless parts are written once,
// as templates over a plain float or four lanes; the compiler's vector operators do the same
// arithmetic in each lane, so a lane gives exactly what the float form gives. Row reads and selects
// use SSE, which every x86-64 processor has.
using FloatLanes = float __attribute__ ((vector_size (16)));

// Marks a form over a float or lanes that the model loops always inline, even where the compiler
// inlines nothing else (-O0): the AVX2 loop passes eight-lane vectors to these, and such a vector is
// passed differently with and without AVX, so it must never cross a call into default-target code.
#define TORVELL_LANES_FORM __attribute__ ((always_inline)) inline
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
// Four tables of rows, one read in each lane.
struct RowsInLanes
{
    const float (*tables[4])[2];
};

// The value and step columns of four rows, one row in each lane.
struct RowColumns
{
    FloatLanes value;
    FloatLanes step;
};

inline RowColumns rowsAt (const RowsInLanes& rows, IntLanes i)
{
    // A row's value and step are neighbours: each row is read whole, two rows to a register, and
    // the values and the steps regrouped by two shuffles, in place of eight single loads. A row index
    // is never negative (positions are clamped to the table), and read as unsigned it needs no sign
    // extension on its way to the address.
    const auto pair = [&rows, &i] (int lane)
    { return reinterpret_cast<const __m64*> (rows.tables[lane][static_cast<unsigned> (i[lane])]); };
    const __m128 front = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (0)), pair (1));
    const __m128 back = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (2)), pair (3));
    return { _mm_shuffle_ps (front, back, _MM_SHUFFLE (2, 0, 2, 0)), _mm_shuffle_ps (front, back, _MM_SHUFFLE (3, 1, 3, 1)) };
}

inline FloatLanes readRow (const RowsInLanes& rows, IntLanes i, FloatLanes f)
{
    const RowColumns r = rowsAt (rows, i);
    return r.value + f * r.step;
}

inline FloatLanes readRow (const float (*rows)[2], IntLanes i, FloatLanes f)
{
    return readRow (RowsInLanes { { rows, rows, rows, rows } }, i, f);
}

// One float field of four records, one record in each lane.
template <class Record, class Owner>
FloatLanes fieldAcross (float Owner::*field, const Record& a, const Record& b, const Record& c, const Record& d)
{
    return FloatLanes { a.*field, b.*field, c.*field, d.*field };
}

// Selects written as the comparisons they are, with their NaN handling: a < b ? a : b,
// a < b ? b : a, and std::clamp (v, lo, hi). The lane forms are the processor's min and max, which
// compare the same way and return the same operand on a NaN, so they give the same bits in one
// instruction instead of a compare and a blend.
inline float smallerOf (float a, float b) { return a < b ? a : b; }
inline float largerOf (float a, float b) { return a < b ? b : a; }
inline float clampTo (float v, float lo, float hi) { return v < lo ? lo : (hi < v ? hi : v); }

inline FloatLanes smallerOf (FloatLanes a, FloatLanes b) { return _mm_min_ps (a, b); }
inline FloatLanes largerOf (FloatLanes a, FloatLanes b) { return _mm_max_ps (b, a); }
// With lo <= hi: a v below lo gives lo, a NaN stays.
inline FloatLanes clampTo (FloatLanes v, FloatLanes lo, FloatLanes hi) { return _mm_max_ps (lo, _mm_min_ps (hi, v)); }

inline FloatLanes smallerOf (FloatLanes a, float b) { return smallerOf (a, _mm_set1_ps (b)); }
inline FloatLanes largerOf (float a, FloatLanes b) { return largerOf (_mm_set1_ps (a), b); }
inline FloatLanes clampTo (FloatLanes v, float lo, float hi) { return clampTo (v, _mm_set1_ps (lo), _mm_set1_ps (hi)); }

// |x| as the sign bit cleared.
inline float magnitudeOf (float x) { return std::fabs (x); }
inline FloatLanes magnitudeOf (FloatLanes x) { return _mm_andnot_ps (_mm_set1_ps (-0.0f), x); }

} // namespace torvell
