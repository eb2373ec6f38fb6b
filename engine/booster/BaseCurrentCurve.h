#pragma once

#include "BaseCurrentCurveData.h"
#include "booster/TableLookup.h"

namespace torvell
{

// Base current (A) against the transistor's drive voltage (V). Five uniform sub-tables joined
// end to end, finest around the resting point; constant beyond +-span.
struct BaseCurrentCurve
{
    static constexpr double span = 1.0000000000000009;
    static constexpr double bottomCurrent = -1.0107445013385177e-13;
    static constexpr double topCurrent = 8.465158329422161e-05;
    static constexpr double centreHighCurrent = 1.646056492657258e-06;

    // Inline because the circuit step reads it four times per host sample; the sub-table scales
    // are folded into single multipliers.
    static double at (double e)
    {
        using namespace resources;
        constexpr double nearRowsPerVolt = 43.0 / 0.0185;

        if (e <= -span)
            return bottomCurrent;
        if (e < -0.02)
            return interpolateRows (baseCurrentFarNegative, 138, (e + span) * 139.79591836734681);
        if (e < -0.0015)
            return interpolateRows (baseCurrentNearNegative, 44, (e + 0.02) * nearRowsPerVolt);
        if (e <= 0.0015)
            return e >= 0.0015 ? centreHighCurrent
                               : interpolateRows (baseCurrentCentre, 129, (e + 0.0015) * 42666.666666666664);
        if (e <= 0.02)
            return interpolateRows (baseCurrentNearPositive, 44, (e - 0.0015) * nearRowsPerVolt);
        if (e < span)
            return interpolateRows (baseCurrentFarPositive, 161, (e - 0.02) * 163.26530612244883);
        // Also reached by NaN, which fails every test above.
        return topCurrent;
    }
};

} // namespace torvell
