/*
 * Turns a drive voltage into a base current: the tests climb from the negative end, and the first
 * one that holds picks the sub-table to interpolate.
 */
#include "booster/BaseCurrentCurve.h"

#include "BaseCurrentCurveData.h"
#include "booster/TableLookup.h"

namespace torvell
{

double BaseCurrentCurve::at (double e)
{
    using namespace resources;

    if (e <= -span)
        return bottomCurrent;
    // The scale is intervals over width, 137 / 0.98 V.
    if (e < -0.02)
        return interpolateRows (baseCurrentFarNegative, 138, (e + span) * 139.79591836734681);
    if (e < -0.0015)
        return interpolateRows (baseCurrentNearNegative, 44, 43.0 * (e + 0.02) / 0.0185);
    // At e = 0 the position is 0.0015 * 42666.67 = 64, the middle of 129 rows.
    if (e <= 0.0015)
        return e >= 0.0015 ? centreHighCurrent
                           : interpolateRows (baseCurrentCentre, 129, (e + 0.0015) * 42666.666666666664);
    if (e <= 0.02)
        return interpolateRows (baseCurrentNearPositive, 44, 43.0 * (e - 0.0015) / 0.0185);
    if (e < span)
        return interpolateRows (baseCurrentFarPositive, 161, (e - 0.02) * 163.26530612244883);
    // Also reached by NaN, which fails every test above.
    return topCurrent;
}

} // namespace torvell
