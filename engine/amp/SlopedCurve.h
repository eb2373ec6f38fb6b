#pragma once

#include "amp/TableRows.h"

namespace torvell
{

// A uniformly sampled curve kept as (value, step to the next value) rows, the last step 0, so a
// read is one clamp of its position and one multiply-add, with no branch.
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

    // The curve at x for a table starting at lo with the given step, lo a whole number of steps
    // below zero; ends held outside it. A NaN position fails both comparisons and reads as row 0.
    // For a float or lanes.
    // The position is counted from the row at zero, not from the first row: x - lo would round a
    // small x to the spacing of lo's floats (1.2e-7 for an end at -1), and a signal settling slowly
    // towards zero would read the curve as a staircase, a train of small steps at the output.
    template <class F>
    TORVELL_FORCE_INLINE inline F at (F x, float lo, float step) const
    {
        constexpr float last = static_cast<float> (count - 1);
        const float zeroRow = -lo * (1.0f / step);
        const F s = smallerOf (largerOf (-zeroRow, x * (1.0f / step)), last - zeroRow);
        const auto i = truncated (s + zeroRow);
        return readRow (rows, i, s - (asFloat (i) - zeroRow));
    }
};

} // namespace torvell
