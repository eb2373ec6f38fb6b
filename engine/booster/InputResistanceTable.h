#pragma once

namespace torvell
{

// Input resistance of the transistor's base network (ohms) against the voltage across the input
// coupling capacitor, on a uniform grid from -span to +span.
struct InputResistanceTable
{
    static constexpr int size = 64;
    static constexpr double span = 1.0000000000000009;
    static const double rows[size];
};

} // namespace torvell
