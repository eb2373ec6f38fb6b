#pragma once

#include "amp/AmpConstants.h"

#include "isa/LaneSelects.h"

namespace torvell
{

// The output valves' bias drifting under heavy drive: only the part of the signal above a
// threshold charges a slow low-pass envelope (DC gain 1), whose scaled value is the shift.
// For a float or four lanes (four envelopes side by side).
template <class F>
struct BiasShiftOf
{
    F b0 {};
    F a1 {};

    F process (F j, F& state) const
    {
        const F d = (largerOf (j, F {} + ampBiasThreshold) - ampBiasThreshold) * b0;
        const F env = state + d;
        state = d - a1 * env;
        return env * ampBiasScale;
    }
};

struct BiasShift : BiasShiftOf<float>
{
    // g is twice the sample rate.
    void design (float g);
};

} // namespace torvell
