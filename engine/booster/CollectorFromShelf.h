#pragma once

#include "booster/BaseCurrentCurve.h"

#include <algorithm>

namespace torvell
{

// The transistor's two curves read at one drive voltage: the base current, and the collector
// voltage at that current. Both are fixed, so the collector voltage is kept as a curve of the
// drive itself and read beside the base current instead of after it. Within one base-curve cell
// the composition is a line with at most one bend (where the current crosses a collector row),
// so each cell holds that line exactly and the pair matches the two reads in series to rounding.
struct CollectorFromShelf
{
    struct Cell
    {
        double current;        // base current at the cell's first row
        double currentStep;    // to the next row
        double collector;      // collector voltage at the first row
        double collectorSlope; // per cell width, up to the bend
        double bend;           // change of slope at the bend
        double bendAt;         // where the bend sits in the cell (1 when there is none)
    };

    struct Reading
    {
        double baseCurrent;
        double collector;
    };

    // One cell per row of BaseCurrentCurve, built on the first call (from preparation, never
    // from the audio thread); the last row's cell is flat.
    static const Cell* cells();

    static Reading read (const Cell* table, double shelf)
    {
        const BaseCurrentCurve::Point p = BaseCurrentCurve::locate (shelf);
        const Cell& c = table[p.row];
        const double t = p.fraction;
        return { c.current + t * c.currentStep,
                 c.collector + t * c.collectorSlope + c.bend * std::max (t - c.bendAt, 0.0) };
    }
};

} // namespace torvell
