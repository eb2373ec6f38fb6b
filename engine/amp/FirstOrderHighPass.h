#pragma once

#include "amp/TableRows.h"

namespace torvell
{

// Bilinear first-order high-pass (b1 = -b0), for a float or four lanes (four filters side by side).
// It runs on the difference of its inputs, y = b0 (x - x[n-1]) - a1 y[n-1], so its recursion carries
// only the output. The transposed form's state carries -b0 x: after a loud passage, with a large input
// settling slowly, that state's rounding piles up through the pole each step into an error of about
// a hundredth of the small output, which the gain after the filter makes a rasping tail.
// The states live with their owner so one coefficient set can be read by code that keeps its states
// side by side.
template <class F>
struct FirstOrderHighPassOf
{
    F b0 = F {} + 1.0f;
    F b1 = F {} - 1.0f;
    F a1 {};

    F process (F x, F& previousInput, F& previousOutput) const
    {
        const F y = b0 * (x - previousInput) - a1 * previousOutput;
        previousInput = x;
        previousOutput = y;
        return y;
    }
};

struct FirstOrderHighPass : FirstOrderHighPassOf<float>
{
    // g is twice the sample rate, the bilinear transform's constant.
    void design (float cornerHz, float g);
};

// Four filters' coefficients, one filter in each lane.
inline FirstOrderHighPassOf<Float4> sideBySide (const FirstOrderHighPass& a, const FirstOrderHighPass& b,
                                                    const FirstOrderHighPass& c, const FirstOrderHighPass& d)
{
    using Single = FirstOrderHighPassOf<float>;
    return { fieldAcross (&Single::b0, a, b, c, d), fieldAcross (&Single::b1, a, b, c, d),
             fieldAcross (&Single::a1, a, b, c, d) };
}

} // namespace torvell
