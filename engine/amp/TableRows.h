#pragma once

#include "isa/LaneSelects.h"
#include "isa/LaneShuffles.h"

namespace torvell
{

// The amplifier's stateless parts are written once, as templates over a plain float or lanes
// (Float4, and Float8 in the AVX2 kernels); these are the table reads and selects they share.
// Every lane form gives, lane for lane, what the float form gives.

// a where the condition holds, else b, for two constants.
TORVELL_FORCE_INLINE inline float pick (bool c, float a, float b) { return c ? a : b; }
TORVELL_FORCE_INLINE inline Float4 pick (Int4 c, float a, float b) { return c ? Float4 {} + a : Float4 {} + b; }
template <class I>
TORVELL_FORCE_INLINE inline OnlyFor<I, Int8, Float8> pick (I c, float a, float b) { return c ? Float8 {} + a : Float8 {} + b; }

// Linear interpolation in a table of (value, step to the next value) rows at row i, fraction f.
TORVELL_FORCE_INLINE inline float readRow (const float (*rows)[2], int i, float f) { return rows[i][0] + f * rows[i][1]; }

// Four tables of rows, one read in each lane.
struct RowsInLanes
{
    const float (*tables[4])[2];
};

// The value and step columns of four rows, one row in each lane.
struct RowColumns
{
    Float4 value;
    Float4 step;
};

TORVELL_FORCE_INLINE inline RowColumns rowsAt (const RowsInLanes& rows, Int4 i)
{
    // A row index is never negative (positions are clamped to the table), and read as unsigned it
    // needs no sign extension on its way to the address.
    const auto row = [&rows, &i] (int lane) TORVELL_FORCE_INLINE { return rows.tables[lane][static_cast<unsigned> (i[lane])]; };
    RowColumns r;
    pairColumns (row (0), row (1), row (2), row (3), r.value, r.step);
    return r;
}

TORVELL_FORCE_INLINE inline Float4 readRow (const RowsInLanes& rows, Int4 i, Float4 f)
{
    const RowColumns r = rowsAt (rows, i);
    return r.value + f * r.step;
}

TORVELL_FORCE_INLINE inline Float4 readRow (const float (*rows)[2], Int4 i, Float4 f)
{
    return readRow (RowsInLanes { { rows, rows, rows, rows } }, i, f);
}

// One table read in each of eight lanes. Each row is read whole, as the 8 bytes of one double, two
// rows to a four-lane half, lanes 0 and 1 beside 4 and 5, and 2 and 3 beside 6 and 7, so that one
// eight-lane shuffle of the two makes the value column and one the step column. Moved as doubles,
// each pair of rows becomes one load and one load into the upper half of a register, with no
// regrouping of its own; only data moves, so the floats' bits pass unchanged.
template <class I, class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8> readRow (const float (*rows)[2], I i, F f)
{
    using RowBits = double __attribute__ ((may_alias));
    using FourRows = double __attribute__ ((vector_size (32)));
    const auto row = [rows, &i] (int lane) TORVELL_FORCE_INLINE
    {
        return *reinterpret_cast<const RowBits*> (rows[static_cast<unsigned> (i[lane])]);
    };
    const auto four = [&row] (int a, int b, int c, int d) TORVELL_FORCE_INLINE
    {
        const Double2 low { row (a), row (b) };
        const Double2 high { row (c), row (d) };
        return reinterpret_cast<F> (FourRows { low[0], low[1], high[0], high[1] });
    };
    const F front = four (0, 1, 4, 5);
    const F back = four (2, 3, 6, 7);
    const F value = __builtin_shufflevector (front, back, 0, 2, 8, 10, 4, 6, 12, 14);
    const F step = __builtin_shufflevector (front, back, 1, 3, 9, 11, 5, 7, 13, 15);
    return value + f * step;
}

// One float field of four records, one record in each lane.
template <class Record, class Owner>
TORVELL_FORCE_INLINE inline Float4 fieldAcross (float Owner::*field, const Record& a, const Record& b, const Record& c,
                                                const Record& d)
{
    return Float4 { a.*field, b.*field, c.*field, d.*field };
}

} // namespace torvell
