#pragma once

#include "amp/TableRows.h"

namespace torvell
{

// Bilinear first-order high-pass in transposed direct form II, for a float or four lanes (four
// filters side by side). The state lives with its owner so one coefficient set can be read by
// code that keeps its states side by side.
template <class F>
struct FirstOrderHighPassOf
{
    F b0 = F {} + 1.0f;
    F b1 = F {} - 1.0f;
    F a1 {};

    F process (F x, F& state) const
    {
        const F y = b0 * x + state;
        state = b1 * x - a1 * y;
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
