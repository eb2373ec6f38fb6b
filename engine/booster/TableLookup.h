#pragma once

namespace torvell
{

// Clamped linear interpolation at position p on a uniform table of `count` rows. Positions at or
// below 0 (and NaN) give the first row, positions at or past the last row give the last row.
inline double interpolateRows (const double* rows, int count, double p)
{
    const int last = count - 1;
    if (! (p > 0.0))
        return rows[0];
    if (p >= static_cast<double> (last))
        return rows[last];
    // p is positive here, so truncation is the floor (std::floor is a library call on plain SSE2).
    const int i = static_cast<int> (p);
    return rows[i] + (p - static_cast<double> (i)) * (rows[i + 1] - rows[i]);
}

} // namespace torvell
