#pragma once

#include <cstring>

namespace torvell
{

// Eight consecutive samples side by side. The compiler's vector operators do the same arithmetic
// in each lane as on a plain float, so a lane gives exactly what the scalar form gives; the
// baseline build splits a value into two SSE registers, the AVX2 build keeps it in one.
inline constexpr int halfbandLaneCount = 8;
using HalfbandLanes = float __attribute__ ((vector_size (4 * halfbandLaneCount)));

inline HalfbandLanes halfbandLanesAt (const float* p)
{
    HalfbandLanes v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void storeHalfbandLanes (float* p, HalfbandLanes v) { std::memcpy (p, &v, sizeof v); }

// y[2j] = even[j], y[2j + 1] = odd[j]: the compiler turns the scalar moves into a few shuffles.
inline void storeInterleaved (float* y, HalfbandLanes even, HalfbandLanes odd)
{
    float e[halfbandLaneCount];
    float o[halfbandLaneCount];
    std::memcpy (e, &even, sizeof e);
    std::memcpy (o, &odd, sizeof o);
    for (int j = 0; j < halfbandLaneCount; ++j)
    {
        y[2 * j] = e[j];
        y[2 * j + 1] = o[j];
    }
}

// The reverse over count pairs: even[j] = x[2j] and odd[j] = x[2j + 1].
inline void splitPairs (const float* x, float* even, float* odd, int count)
{
    for (int j = 0; j < count; ++j)
    {
        even[j] = x[2 * j];
        odd[j] = x[2 * j + 1];
    }
}

} // namespace torvell
