#pragma once

#include "isa/LaneShuffles.h"

#include <cstring>

namespace torvell
{

// The filters work on eight consecutive samples side by side (Float8): the baseline build splits
// such a value into two four-lane registers, the AVX2 build keeps it in one.
inline constexpr int halfbandLaneCount = 8;

// y[2j] = even[j], y[2j + 1] = odd[j], a quarter at a time.
TORVELL_FORCE_INLINE inline void storeInterleaved (float* y, const Float8& even, const Float8& odd)
{
    Float4 e[2];
    Float4 o[2];
    std::memcpy (e, &even, sizeof e);
    std::memcpy (o, &odd, sizeof o);
    for (int h = 0; h < 2; ++h)
        storeInterleaved (y + 8 * h, e[h], o[h]);
}

// The reverse over count pairs: even[j] = x[2j] and odd[j] = x[2j + 1], four pairs at a time
// while they last.
TORVELL_FORCE_INLINE inline void splitPairs (const float* x, float* even, float* odd, int count)
{
    for (; count >= 4; count -= 4, x += 8, even += 4, odd += 4)
    {
        Float4 e;
        Float4 o;
        loadDeinterleaved (x, e, o);
        storeLanes (even, e);
        storeLanes (odd, o);
    }
    for (; count > 0; --count, x += 2)
    {
        *even++ = x[0];
        *odd++ = x[1];
    }
}

} // namespace torvell
