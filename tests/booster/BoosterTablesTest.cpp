/*
 * Checks the booster's lookup curves against printed measurements, exact end values and plainer
 * ways of reading the same tables. A drive goes through BaseCurrentCurve to give a base current,
 * and that current goes through CollectorVoltageCurve to give a collector voltage.
 * CollectorFromShelf gives both in one read and is held to the two-step result. The row search is
 * compared bit for bit with a plain rewrite of it, and the other tests sweep for monotone shape or
 * feed in NaN and infinities.
 */
#include "booster/BaseCurrentCurve.h"
#include "booster/CollectorFromShelf.h"
#include "booster/CollectorVoltageCurve.h"
#include "booster/InputResistanceTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace torvell::test
{
namespace
{

struct Row
{
    double e;
    double current;
};

// The measured rows, as printed to six significant digits.
const Row measuredRows[] = {
    { -1.0, -1.01074e-13 },  { -0.8, 2.57617e-12 },   { -0.6, 6.52123e-11 },   { -0.5, 3.2147e-10 },
    { -0.4, 1.62281e-09 },   { -0.3, 8.58433e-09 },   { -0.2, 4.88838e-08 },   { -0.15, 1.20229e-07 },
    { -0.1, 2.98048e-07 },   { -0.07, 5.09037e-07 },  { -0.05, 7.21239e-07 },  { -0.03, 1.00831e-06 },
    { -0.02, 1.18312e-06 },  { -0.01, 1.38363e-06 },  { -0.005, 1.49344e-06 }, { -0.0015, 1.57422e-06 },
    { -0.00075, 1.59195e-06 }, { 0.0, 1.60984e-06 },  { 0.00075, 1.62787e-06 }, { 0.0015, 1.64606e-06 },
    { 0.005, 1.73294e-06 },  { 0.01, 1.86284e-06 },   { 0.02, 2.14333e-06 },   { 0.03, 2.45284e-06 },
    { 0.05, 3.15153e-06 },   { 0.07, 3.97846e-06 },   { 0.1, 6.44867e-06 },    { 0.15, 1.07862e-05 },
    { 0.2, 1.51215e-05 },    { 0.3, 2.37884e-05 },    { 0.5, 4.11335e-05 },    { 0.7, 5.85123e-05 },
    { 0.9, 7.59293e-05 },    { 1.0, 8.46516e-05 },
};

// Works out the largest error that rounding to six significant digits can cause. For 1.60984e-06
// the logarithm floors to -6, so the last digit is worth 1e-11 and the result is 0.5e-11. The
// absolute value lets the negative first row through; a zero would have no finite logarithm, and
// the table holds none.
double halfLastPrintedDigit (double v)
{
    return 0.5 * std::pow (10.0, std::floor (std::log10 (std::fabs (v))) - 5.0);
}

TEST (BaseCurrentCurve, PassesThroughMeasuredRows)
{
    for (const Row& r : measuredRows)
        EXPECT_NEAR (BaseCurrentCurve::at (r.e), r.current, halfLastPrintedDigit (r.current)) << "e = " << r.e;
}

TEST (BaseCurrentCurve, ExactEndsAndSubTableEdges)
{
    // The curve ends four double steps above 1.0, not at 1.0 itself. Ends and sub-table edges fall
    // on stored rows, so these comparisons are exact and allow no interpolation error.
    const double span = 1.0000000000000009;
    EXPECT_EQ (BaseCurrentCurve::at (-span), -1.0107445013385177e-13);
    EXPECT_EQ (BaseCurrentCurve::at (-5.0), -1.0107445013385177e-13);
    EXPECT_EQ (BaseCurrentCurve::at (-0.0015), 1.5742181811625383e-06);
    EXPECT_EQ (BaseCurrentCurve::at (0.0015), 1.646056492657258e-06);
    EXPECT_EQ (BaseCurrentCurve::at (span), 8.465158329422161e-05);
    EXPECT_EQ (BaseCurrentCurve::at (7.0), 8.465158329422161e-05);
    // At rest the curve gives the resting base current, so silence stays exactly at rest.
    EXPECT_EQ (BaseCurrentCurve::at (0.0), 1.6098356218491624e-06);
}

// Dense sweep across every sub-table and both junctions of each: rising, with no step at a junction.
TEST (BaseCurrentCurve, RisesMonotonicallyAndContinuously)
{
    // Starting and stopping 0.2 V past the ends brings both clamps into the sweep.
    double previous = BaseCurrentCurve::at (-1.2);
    for (double e = -1.2; e <= 1.2; e += 1.0e-6)
    {
        const double now = BaseCurrentCurve::at (e);
        ASSERT_GE (now, previous) << "e = " << e;
        // The steepest measured stretch, from 0.9 to 1.0, rises about 8.7e-5 per volt, so one step
        // of 1e-6 V moves the current by roughly 9e-11. The limit is about a hundred times that,
        // which leaves room for the slope but not for a jump between tables.
        ASSERT_LT (now - previous, 1.0e-8) << "step at e = " << e;
        previous = now;
    }
    // The two readings are taken on the doubles directly below and above the edge, so they come
    // from different sub-tables. Currents here are around 1e-6, so 1e-15 demands agreement to
    // about one part in a billion.
    for (double edge : { -0.02, -0.0015, 0.0015, 0.02 })
    {
        const double below = BaseCurrentCurve::at (std::nextafter (edge, -1.0));
        const double above = BaseCurrentCurve::at (std::nextafter (edge, 1.0));
        EXPECT_NEAR (above, below, 1.0e-15) << "edge " << edge;
    }
}

// The row and fraction of a drive, written out plainly: the sub-table by its range, the position
// on it, clamped to its ends, and its floor.
BaseCurrentCurve::Point plainLocation (double e)
{
    struct SubTable
    {
        double from;
        double rowsPerVolt;
        int first;
        int rows;
    };
    const double span = BaseCurrentCurve::span;
    // 43 cells cover the 0.0185 V between 0.0015 and 0.02, on either side of zero.
    const double nearRowsPerVolt = 43.0 / 0.0185;
    SubTable t {};
    // Which side owns an edge matters, because the row number differs even where the current
    // agrees. The edges -0.02, -0.0015 and 0.0015 open the table above them, while 0.02 still
    // belongs to the near positive table.
    if (e < -0.02)
        t = { -span, 139.79591836734681, BaseCurrentCurve::farNegativeRow, BaseCurrentCurve::farNegativeRows };
    else if (e < -0.0015)
        t = { -0.02, nearRowsPerVolt, BaseCurrentCurve::nearNegativeRow, BaseCurrentCurve::nearNegativeRows };
    else if (e < 0.0015)
        t = { -0.0015, 42666.666666666664, BaseCurrentCurve::centreRow, BaseCurrentCurve::centreRows };
    else if (e <= 0.02)
        t = { 0.0015, nearRowsPerVolt, BaseCurrentCurve::nearPositiveRow, BaseCurrentCurve::nearPositiveRows };
    else if (e < span)
        t = { 0.02, 163.26530612244883, BaseCurrentCurve::farPositiveRow, BaseCurrentCurve::farPositiveRows };
    else
        return { BaseCurrentCurve::rowCount - 1, 0.0 }; // also NaN
    const double p = (e - t.from) * t.rowsPerVolt;
    // Written as a negated test so that zero, negative positions and minus infinity all land on
    // the sub-table's first row.
    if (! (p > 0.0))
        return { t.first, 0.0 };
    // The last row is returned with fraction zero, so a position at the end is not reported as the
    // start of a cell that does not exist.
    if (p >= t.rows - 1)
        return { t.first + t.rows - 1, 0.0 };
    // For e = -0.001 the centre table gives 0.0005 * 42666.67 = 21.33, hence row centreRow + 21
    // and a fraction of about 0.33.
    const double whole = std::floor (p);
    return { t.first + static_cast<int> (whole), p - whole };
}

// Every drive finds the same row and fraction, bit for bit, in every sub-table's first and last
// cells, on both sides of each junction and each clamp, and far outside the curve.
TEST (BaseCurrentCurve, LocatesEveryDriveAsThePlainFormDoes)
{
    const double span = BaseCurrentCurve::span;
    std::vector<double> drives = { -std::numeric_limits<double>::infinity(), -1.0e300, -5.0, -span, 0.0, -0.0, span,
                                   5.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                   -std::numeric_limits<double>::quiet_NaN() };
    for (double edge : { -span, -0.02, -0.0015, 0.0, 0.0015, 0.02, span })
        for (double offset : { 0.0, 1.0e-12, 1.0e-7, 1.0e-5, 4.0e-4, 7.0e-3 })
            for (double sign : { -1.0, 1.0 })
            {
                drives.push_back (edge + sign * offset);
                // One double further out in the direction of the offset. With offset 0 this gives
                // the nearest neighbours on both sides of the edge.
                drives.push_back (std::nextafter (edge + sign * offset, sign * 2.0));
            }
    // Centre rows are about 2.3e-5 V apart, so this stride places some six drives in each centre
    // cell.
    for (double e = -1.1; e <= 1.1; e += 3.7e-6)
        drives.push_back (e);
    for (double e : drives)
    {
        const BaseCurrentCurve::Point got = BaseCurrentCurve::locate (e);
        const BaseCurrentCurve::Point want = plainLocation (e);
        ASSERT_EQ (got.row, want.row) << "e = " << e;
        // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
        ASSERT_EQ (std::memcmp (&got.fraction, &want.fraction, sizeof (double)), 0)
            << "e = " << e << ": " << got.fraction << " against " << want.fraction;
    }
}

TEST (CollectorVoltageCurve, EndsRestingPointAndClamps)
{
    EXPECT_EQ (CollectorVoltageCurve::at (-1.0), 8.999999999519089);
    EXPECT_EQ (CollectorVoltageCurve::at (-1.0107445013385177e-13), 8.999999999519089);
    EXPECT_EQ (CollectorVoltageCurve::at (8.465158329422161e-05), 0.9816424651779676);
    EXPECT_EQ (CollectorVoltageCurve::at (1.0), 0.9816424651779676);
    EXPECT_NEAR (CollectorVoltageCurve::at (1.6098356218491624e-06), 6.02145, 5.0e-6);

    // The sweep begins below the first row's current and ends above the last row's 8.465e-5, so it
    // crosses both clamps. The readings are flat there, which is why equal neighbours are
    // accepted.
    double previous = CollectorVoltageCurve::at (-1.0e-12);
    for (double i = -1.0e-12; i <= 9.0e-5; i += 1.0e-9)
    {
        const double now = CollectorVoltageCurve::at (i);
        ASSERT_LE (now, previous) << "i = " << i;
        previous = now;
    }
}

// The composed reading against the two curves read one after the other: the base current the
// same to the bit, the collector voltage to rounding, through every cell, bend and clamp.
TEST (CollectorFromShelf, MatchesTheCurvesReadInSeries)
{
    const CollectorFromShelf::Cell* cells = CollectorFromShelf::cells();
    for (double e = -1.1; e <= 1.1; e += 1.0e-6)
    {
        const CollectorFromShelf::Reading r = CollectorFromShelf::read (cells, e);
        const double current = BaseCurrentCurve::at (e);
        ASSERT_EQ (r.baseCurrent, current) << "e = " << e;
        ASSERT_NEAR (r.collector, CollectorVoltageCurve::at (current), 1.0e-12) << "e = " << e;
    }
    // At the ends, the sub-table edges and rest, the collector voltage must match exactly too,
    // without the rounding allowance of the sweep.
    for (double e : { -5.0, -1.0000000000000009, -0.02, -0.0015, 0.0, 0.0015, 0.02, 1.0000000000000009, 5.0 })
    {
        const CollectorFromShelf::Reading r = CollectorFromShelf::read (cells, e);
        EXPECT_EQ (r.baseCurrent, BaseCurrentCurve::at (e)) << "e = " << e;
        EXPECT_EQ (r.collector, CollectorVoltageCurve::at (r.baseCurrent)) << "e = " << e;
    }
}

// Typing errors in the data tables would break their monotone shapes.
TEST (InputResistanceTable, FallsFromRowToRow)
{
    // The comparison is strict, so a row typed twice fails as well as one out of order.
    for (int j = 1; j < InputResistanceTable::size; ++j)
        EXPECT_LT (InputResistanceTable::rows[j], InputResistanceTable::rows[j - 1]) << "row " << j;
}

// Converting NaN or infinity to an integer row is undefined in C++, so a curve has to settle such
// arguments before it indexes. The composed read is checked as well as the two separate curves.
TEST (BoosterCurves, NonFiniteArgumentsStayInsideTheTables)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double v : { nan, inf, -inf })
    {
        EXPECT_TRUE (std::isfinite (BaseCurrentCurve::at (v)));
        EXPECT_TRUE (std::isfinite (CollectorVoltageCurve::at (v)));
        const CollectorFromShelf::Reading r = CollectorFromShelf::read (CollectorFromShelf::cells(), v);
        EXPECT_TRUE (std::isfinite (r.baseCurrent) && std::isfinite (r.collector));
    }
}

} // namespace
} // namespace torvell::test
