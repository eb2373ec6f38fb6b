#pragma once

namespace torvell
{

// Biquad coefficients, already divided by a0.
struct BiquadCoefficients
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
};

// One direct-form-I section in double precision: coefficients, then the history.
struct BiquadSection
{
    BiquadCoefficients c;
    double x1 = 0.0;
    double x2 = 0.0;
    double y1 = 0.0;
    double y2 = 0.0;

    double process (double x)
    {
        // Each feed-forward tap is paired with its feedback tap, so a unity section (b1 = a1,
        // b2 = a2, b0 = 1) cancels exactly and passes its input bit for bit.
        const double y = c.b0 * x + (c.b1 * x1 - c.a1 * y1) + (c.b2 * x2 - c.a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void clearHistory() { x1 = x2 = y1 = y2 = 0.0; }
};

} // namespace torvell
