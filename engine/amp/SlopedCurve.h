#pragma once

#include "amp/TableRows.h"

namespace torvell
{

// A uniformly sampled curve kept as (value, step to the next value) rows, the last step 0, so a
// read is one clamp of its position and one multiply-add, with no branch: bit for bit the value
// that clamped linear interpolation of the plain table gives.
template <int count>
struct SlopedCurve
{
    float rows[count][2];

    explicit SlopedCurve (const float* table)
    {
        for (int i = 0; i < count; ++i)
        {
            rows[i][0] = table[i];
            rows[i][1] = i + 1 < count ? table[i + 1] - table[i] : 0.0f;
        }
    }

    // The curve at x for a table starting at lo with the given step; ends held outside it. A NaN
    // position fails both comparisons and reads as row 0. For a float or four lanes.
    template <class F>
    TORVELL_FORCE_INLINE inline F at (F x, float lo, float step) const
    {
        constexpr float last = static_cast<float> (count - 1);
        const F s = (x - lo) * (1.0f / step);
        const F p = smallerOf (largerOf (0.0f, s), last);
        const auto i = truncated (p);
        return readRow (rows, i, p - asFloat (i));
    }
};

} // namespace torvell
