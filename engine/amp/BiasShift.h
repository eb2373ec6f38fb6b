#pragma once

#include "amp/AmpConstants.h"

#include <algorithm>

namespace torvell
{

// The output valves' bias drifting under heavy drive: only the part of the signal above a
// threshold charges a slow low-pass envelope (DC gain 1), whose scaled value is the shift.
struct BiasShift
{
    float b0 = 0.0f;
    float a1 = 0.0f;

    // g is twice the sample rate.
    void design (float g);

    float process (float j, float& state) const
    {
        const float d = (std::max (j, ampBiasThreshold) - ampBiasThreshold) * b0;
        const float env = state + d;
        state = d - a1 * env;
        return env * ampBiasScale;
    }
};

} // namespace torvell
