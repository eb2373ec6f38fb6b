#pragma once

#include "booster/TableLookup.h"

namespace torvell
{

// Collector voltage (V) against base current (A): the transistor with its 6800 ohm load on 9 V.
// A uniform grid of 128 rows from the leakage current up to the saturating current.
struct CollectorVoltageCurve
{
    static constexpr int size = 128;
    static constexpr double firstCurrent = -1.0107445013385177e-13;
    static constexpr double lastCurrent = 8.465158329422161e-05;
    static constexpr double rowsPerAmpere = 1500267.2709256986;
    static const double rows[size];

    static double at (double baseCurrent)
    {
        if (baseCurrent <= firstCurrent)
            return rows[0];
        if (baseCurrent >= lastCurrent)
            return rows[size - 1];
        return interpolateRows (rows, size, (baseCurrent - firstCurrent) * rowsPerAmpere);
    }
};

} // namespace torvell
