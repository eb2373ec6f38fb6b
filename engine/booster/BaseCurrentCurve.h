#pragma once

#include "BaseCurrentCurveData.h"
#include "isa/LaneSelects.h"

#include <cstdint>
#include <iterator>

namespace torvell
{

// Base current (A) against the transistor's drive voltage (V). Five uniform sub-tables joined
// end to end, finest around the resting point; constant beyond +-span.
struct BaseCurrentCurve
{
    static constexpr double span = 1.0000000000000009;

    // The five sub-tables' rows in one sequence, each shared end row counted once.
    static constexpr int farNegativeRows = static_cast<int> (std::size (resources::baseCurrentFarNegative));
    static constexpr int nearNegativeRows = static_cast<int> (std::size (resources::baseCurrentNearNegative));
    static constexpr int centreRows = static_cast<int> (std::size (resources::baseCurrentCentre));
    static constexpr int nearPositiveRows = static_cast<int> (std::size (resources::baseCurrentNearPositive));
    static constexpr int farPositiveRows = static_cast<int> (std::size (resources::baseCurrentFarPositive));
    static constexpr int farNegativeRow = 0;
    static constexpr int nearNegativeRow = farNegativeRow + farNegativeRows - 1;
    static constexpr int centreRow = nearNegativeRow + nearNegativeRows - 1;
    static constexpr int nearPositiveRow = centreRow + centreRows - 1;
    static constexpr int farPositiveRow = nearPositiveRow + nearPositiveRows - 1;
    static constexpr int rowCount = farPositiveRow + farPositiveRows;

    // A drive voltage as a row of that sequence and the fraction of the way to the next row.
    struct Point
    {
        int row;
        double fraction;
    };

    // Inline because the circuit step locates its drive once per model-rate sample; the sub-table
    // scales are folded into single multipliers. The tests split the range in halves, so every
    // sub-table is two or three tests away: a loud signal spends most of its time in the outer
    // ones, which a walk from one end reached last. The clamped ends and the centre's upper edge
    // land exactly on a row (at or below -span the outer table's own clamp gives row 0).
    static Point locate (double e)
    {
        constexpr double nearRowsPerVolt = 43.0 / 0.0185;

        // The tests on the drive are made on its bits as an integer (orderKey), which leaves the
        // floating-point units to the circuit step.
        const int64_t k = orderKey (e);
        if (k < orderKey (-0.0015))
        {
            if (k >= orderKey (-0.02))
                return within (nearNegativeRow, nearNegativeRows, (e + 0.02) * nearRowsPerVolt);
            // Below -span the position is negative, and clamped to row 0 either way; held there
            // first, every position within sees is small enough to truncate.
            return within (farNegativeRow, farNegativeRows, (atLeast (e, -span) + span) * 139.79591836734681);
        }
        if (k <= orderKey (0.02))
        {
            if (k < orderKey (0.0015))
                return within (centreRow, centreRows, (e + 0.0015) * 42666.666666666664);
            return within (nearPositiveRow, nearPositiveRows, (e - 0.0015) * nearRowsPerVolt);
        }
        if (k < orderKey (span))
            return within (farPositiveRow, farPositiveRows, (e - 0.02) * 163.26530612244883);
        // Also reached by NaN, whose key is above every number's.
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
    // An integer that orders as the double does (the two zeros apart, which no test here meets),
    // with every NaN above +infinity.
    static constexpr int64_t orderKey (double v)
    {
        const int64_t bits = __builtin_bit_cast (int64_t, v);
        const int64_t magnitude = bits & 0x7fffffffffffffff;
        if (magnitude > 0x7ff0000000000000)
            return 0x7fffffffffffffff;
        return bits < 0 ? -magnitude - 1 : magnitude;
    }

    // Position p on a sub-table of `count` rows starting at row `first`, clamped to its ends
    // (NaN gives the first row, like every table read by interpolateRows).
    static Point within (int first, int count, double p)
    {
        const int last = count - 1;
        // Clear of the first cell and inside the sub-table, the truncation alone tells, by an
        // integer test: the floating-point units stay free for the circuit step, whose table
        // reads keep them full. The tests below give the same row and fraction there.
        const int inside = static_cast<int> (p);
        if (inside >= 1 && inside < last)
            return { first + inside, p - static_cast<double> (inside) };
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
