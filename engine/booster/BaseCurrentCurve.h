#pragma once

#include "BaseCurrentCurveData.h"

namespace torvell
{

// Base current (A) against the transistor's drive voltage (V). Five uniform sub-tables joined
// end to end, finest around the resting point; constant beyond +-span.
struct BaseCurrentCurve
{
    static constexpr double span = 1.0000000000000009;

    // The five sub-tables' rows in one sequence, each shared end row counted once.
    static constexpr int farNegativeRow = 0;
    static constexpr int nearNegativeRow = farNegativeRow + 137;
    static constexpr int centreRow = nearNegativeRow + 43;
    static constexpr int nearPositiveRow = centreRow + 128;
    static constexpr int farPositiveRow = nearPositiveRow + 43;
    static constexpr int rowCount = farPositiveRow + 161;

    // A drive voltage as a row of that sequence and the fraction of the way to the next row.
    struct Point
    {
        int row;
        double fraction;
    };

    // Inline because the circuit step locates its drive once per model-rate sample; the sub-table
    // scales are folded into single multipliers. The clamped ends and the centre's upper edge
    // land exactly on a row.
    static Point locate (double e)
    {
        constexpr double nearRowsPerVolt = 43.0 / 0.0185;

        if (e <= -span)
            return { farNegativeRow, 0.0 };
        if (e < -0.02)
            return within (farNegativeRow, 138, (e + span) * 139.79591836734681);
        if (e < -0.0015)
            return within (nearNegativeRow, 44, (e + 0.02) * nearRowsPerVolt);
        if (e <= 0.0015)
            return e >= 0.0015 ? Point { nearPositiveRow, 0.0 }
                               : within (centreRow, 129, (e + 0.0015) * 42666.666666666664);
        if (e <= 0.02)
            return within (nearPositiveRow, 44, (e - 0.0015) * nearRowsPerVolt);
        if (e < span)
            return within (farPositiveRow, 161, (e - 0.02) * 163.26530612244883);
        // Also reached by NaN, which fails every test above.
        return { rowCount - 1, 0.0 };
    }

    // Row j of the joined sequence.
    static double row (int j)
    {
        using namespace resources;
        if (j < nearNegativeRow)
            return baseCurrentFarNegative[j - farNegativeRow];
        if (j < centreRow)
            return baseCurrentNearNegative[j - nearNegativeRow];
        if (j < nearPositiveRow)
            return baseCurrentCentre[j - centreRow];
        if (j < farPositiveRow)
            return baseCurrentNearPositive[j - nearPositiveRow];
        return baseCurrentFarPositive[j - farPositiveRow];
    }

    static double at (double e)
    {
        const Point p = locate (e);
        if (p.fraction == 0.0)
            return row (p.row);
        return row (p.row) + p.fraction * (row (p.row + 1) - row (p.row));
    }

private:
    // Position p on a sub-table of `count` rows starting at row `first`, clamped to its ends
    // (NaN gives the first row, like every table read by interpolateRows).
    static Point within (int first, int count, double p)
    {
        const int last = count - 1;
        if (! (p > 0.0))
            return { first, 0.0 };
        if (p >= static_cast<double> (last))
            return { first + last, 0.0 };
        // p is positive here, so truncation is the floor.
        const int i = static_cast<int> (p);
        return { first + i, p - static_cast<double> (i) };
    }
};

} // namespace torvell
