#include "booster/CollectorFromShelf.h"

#include "booster/CollectorVoltageCurve.h"

#include <array>
#include <cmath>

namespace torvell
{

namespace
{

// Position of a base current on the collector curve's grid, as the curve itself computes it.
double collectorPosition (double current)
{
    return (current - CollectorVoltageCurve::firstCurrent) * CollectorVoltageCurve::rowsPerAmpere;
}

CollectorFromShelf::Cell cellFrom (double current, double next)
{
    CollectorFromShelf::Cell c {};
    c.current = current;
    c.currentStep = next - current;
    c.collector = CollectorVoltageCurve::at (current);
    const double end = CollectorVoltageCurve::at (next);
    c.collectorSlope = end - c.collector;
    c.bendAt = 1.0;

    // The current runs linearly across the cell; a collector row it passes inside is the bend.
    const double from = collectorPosition (current);
    const double to = collectorPosition (next);
    const double row = std::floor (from) + 1.0;
    if (row < to && row < CollectorVoltageCurve::size)
    {
        const double at = (row - from) / (to - from);
        const double atBend = CollectorVoltageCurve::rows[static_cast<int> (row)];
        c.collectorSlope = (atBend - c.collector) / at;
        c.bend = (end - atBend) / (1.0 - at) - c.collectorSlope;
        c.bendAt = at;
    }
    return c;
}

std::array<CollectorFromShelf::Cell, BaseCurrentCurve::rowCount> build()
{
    std::array<CollectorFromShelf::Cell, BaseCurrentCurve::rowCount> table {};
    const int last = BaseCurrentCurve::rowCount - 1;
    for (int j = 0; j < last; ++j)
        table[j] = cellFrom (BaseCurrentCurve::row (j), BaseCurrentCurve::row (j + 1));
    table[last] = cellFrom (BaseCurrentCurve::row (last), BaseCurrentCurve::row (last));
    return table;
}

} // namespace

const CollectorFromShelf::Cell* CollectorFromShelf::cells()
{
    static const std::array<Cell, BaseCurrentCurve::rowCount> table = build();
    return table.data();
}

} // namespace torvell
