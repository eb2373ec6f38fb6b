#pragma once

#include "booster/BaseCurrentCurve.h"
#include "isa/LaneSelects.h"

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

    template <class V>
    struct Reading
    {
        V baseCurrent;
        V collector;
    };

    // One cell per row of BaseCurrentCurve, built on the first call (from preparation, never
    // from the audio thread); the last row's cell is flat.
    static const Cell* cells();

    // The cell a drive voltage falls in, and how far along it.
    struct CellAt
    {
        const Cell* cell;
        double fraction;

        double field (double Cell::*f) const { return cell->*f; }
    };

    // The same for a pair of drive voltages, a cell per lane.
    struct CellsAt
    {
        const Cell* left;
        const Cell* right;
        Double2 fraction;

        Double2 field (double Cell::*f) const { return pairOf (left->*f, right->*f); }
    };

    // Each lane locates its own cell (the curve's sub-tables are told apart by branches, which
    // the processor predicts); the rest runs in lanes.
    static CellAt locate (const Cell* table, double shelf)
    {
        const BaseCurrentCurve::Point p = BaseCurrentCurve::locate (shelf);
        return { table + p.row, p.fraction };
    }

    static CellsAt locate (const Cell* table, Double2 shelf)
    {
        const BaseCurrentCurve::Point l = BaseCurrentCurve::locate (shelf[0]);
        const BaseCurrentCurve::Point r = BaseCurrentCurve::locate (shelf[1]);
        return { table + l.row, table + r.row, pairOf (l.fraction, r.fraction) };
    }

    // For one drive voltage (V = double) or a pair (V = Double2).
    template <class V>
    static Reading<V> read (const Cell* table, V shelf)
    {
        const auto at = locate (table, shelf);
        const V t = at.fraction;
        return { at.field (&Cell::current) + t * at.field (&Cell::currentStep),
                 at.field (&Cell::collector) + t * at.field (&Cell::collectorSlope)
                     + at.field (&Cell::bend) * atLeast (t - at.field (&Cell::bendAt), 0.0) };
    }
};

} // namespace torvell
