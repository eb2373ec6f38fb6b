#pragma once

#include "oversampling/HalfbandInline.h"

#include <cstring>
#include <xmmintrin.h>

namespace torvell
{

// Eight consecutive samples side by side. The compiler's vector operators do the same arithmetic
// in each lane as on a plain float, so a lane gives exactly what the scalar form gives; the
// baseline build splits a value into two SSE registers, the AVX2 build keeps it in one.
inline constexpr int halfbandLaneCount = 8;
using HalfbandLanes = float __attribute__ ((vector_size (4 * halfbandLaneCount)));

// Loads through an out-parameter: a function returning a 32-byte vector would differ in calling
// convention between baseline and AVX builds, which the compiler warns of.
TORVELL_HALFBAND_INLINE void loadHalfbandLanes (HalfbandLanes& v, const float* p) { std::memcpy (&v, p, sizeof v); }

TORVELL_HALFBAND_INLINE void storeHalfbandLanes (float* p, const HalfbandLanes& v) { std::memcpy (p, &v, sizeof v); }

// Four samples, the width of an SSE register, for the shuffles below: every x86-64 processor has
// them, and the AVX2 build keeps them on the same instructions.
using HalfbandQuad = __m128;

// y[2j] = even[j], y[2j + 1] = odd[j], a quarter at a time.
TORVELL_HALFBAND_INLINE void storeInterleaved (float* y, const HalfbandLanes& even, const HalfbandLanes& odd)
{
    HalfbandQuad e[2];
    HalfbandQuad o[2];
    std::memcpy (e, &even, sizeof e);
    std::memcpy (o, &odd, sizeof o);
    for (int h = 0; h < 2; ++h)
    {
        _mm_storeu_ps (y + 8 * h, _mm_unpacklo_ps (e[h], o[h]));
        _mm_storeu_ps (y + 8 * h + 4, _mm_unpackhi_ps (e[h], o[h]));
    }
}

// The reverse over count pairs: even[j] = x[2j] and odd[j] = x[2j + 1], four pairs at a time
// while they last.
TORVELL_HALFBAND_INLINE void splitPairs (const float* x, float* even, float* odd, int count)
{
    for (; count >= 4; count -= 4, x += 8, even += 4, odd += 4)
    {
        const HalfbandQuad front = _mm_loadu_ps (x);
        const HalfbandQuad back = _mm_loadu_ps (x + 4);
        _mm_storeu_ps (even, _mm_shuffle_ps (front, back, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (odd, _mm_shuffle_ps (front, back, _MM_SHUFFLE (3, 1, 3, 1)));
    }
    for (; count > 0; --count, x += 2)
    {
        *even++ = x[0];
        *odd++ = x[1];
    }
}

} // namespace torvell
