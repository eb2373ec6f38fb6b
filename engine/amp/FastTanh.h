#pragma once

#include "amp/TanhTable.h"

#include <algorithm>

namespace torvell
{

// tanh by linear interpolation in TanhTable, odd by construction; saturates at tanh(6).
// A NaN comes back unchanged so the caller sees it rather than a plausible value.
inline float fastTanh (float x)
{
    const float a = x < 0.0f ? -x : x;
    // Clamping the position to the last entry, whose step is 0, gives exactly the saturated value
    // without a branch; a NaN reads that entry too and is replaced below.
    const float p = std::min (static_cast<float> (tanhTableSize - 1), a * 83.333336f);
    const int i = static_cast<int> (p);
    const float r = TanhTable[i][0] + (p - static_cast<float> (i)) * TanhTable[i][1];
    if (x != x)
        return x;
    return x < 0.0f ? -r : r;
}

} // namespace torvell
