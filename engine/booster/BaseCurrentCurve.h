#pragma once

namespace torvell
{

// Base current (A) against the transistor's drive voltage (V). Five uniform sub-tables joined
// end to end, finest around the resting point; constant beyond +-span.
struct BaseCurrentCurve
{
    static constexpr double span = 1.0000000000000009;
    static constexpr double bottomCurrent = -1.0107445013385177e-13;
    static constexpr double topCurrent = 8.465158329422161e-05;
    static constexpr double centreHighCurrent = 1.646056492657258e-06;

    static double at (double drive);
};

} // namespace torvell
