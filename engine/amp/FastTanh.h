#pragma once

#include "amp/TanhTable.h"

namespace torvell
{

// tanh by linear interpolation in TanhTable, odd by construction; saturates at tanh(6).
// For the model's own signals, which are finite by construction: a NaN reads as the saturated
// value (it fails the range test, so it never becomes an index).
inline float fastTanhOfFinite (float x)
{
    const float a = x < 0.0f ? -x : x;
    float r = 0.9999877f;
    if (a < 6.0f)
    {
        const float p = a * 83.333336f;
        const int i = static_cast<int> (p);
        r = TanhTable[i][0] + (p - static_cast<float> (i)) * TanhTable[i][1];
    }
    return x < 0.0f ? -r : r;
}

// fastTanhOfFinite for any argument: a NaN comes back unchanged so the caller sees it rather than
// a plausible value.
inline float fastTanh (float x)
{
    if (x != x)
        return x;
    return fastTanhOfFinite (x);
}

} // namespace torvell
