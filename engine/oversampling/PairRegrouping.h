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

// Both channels' model-rate results as they come from a model stepping them in two lanes,
// x[2i] the left and x[2i + 1] the right one of sample i, into each channel's decimator lines:
// the even samples to firsts and the odd ones to seconds, count pairs per channel. Four pairs of
// each channel at a time are one 4 x 4 transpose.
TORVELL_FORCE_INLINE inline void splitChannelPairs (const float* x, float* firstsL, float* secondsL, float* firstsR,
                                                    float* secondsR, int count)
{
    int j = 0;
    for (; j + 4 <= count; j += 4)
    {
        Float4 r0 = lanesAt (x + 4 * j);
        Float4 r1 = lanesAt (x + 4 * j + 4);
        Float4 r2 = lanesAt (x + 4 * j + 8);
        Float4 r3 = lanesAt (x + 4 * j + 12);
        transpose (r0, r1, r2, r3);
        storeLanes (firstsL + j, r0);
        storeLanes (firstsR + j, r1);
        storeLanes (secondsL + j, r2);
        storeLanes (secondsR + j, r3);
    }
    for (; j < count; ++j)
    {
        firstsL[j] = x[4 * j];
        firstsR[j] = x[4 * j + 1];
        secondsL[j] = x[4 * j + 2];
        secondsR[j] = x[4 * j + 3];
    }
}

} // namespace torvell
