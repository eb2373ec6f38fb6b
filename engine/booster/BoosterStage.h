#pragma once

#include "Ramps.h"
#include "booster/MorphPreFilter.h"
#include "booster/TransistorStage.h"

namespace torvell
{

// One channel of the treble booster: optional "Sonic Morph" pre-filter, the 4x-oversampled
// transistor model, and the input gain, output gain and on/off mix ramps around them.
struct BoosterStage
{
    MorphPreFilter preFilter;
    TransistorStage transistor;

    GainRamp inputGain;
    GainRamp outputGain;
    LinearRamp mix;

    // Model rate 4 x max(hostRate, 1); ramp lengths; quiescent state; gains and mix at 1.
    void prepare (double hostRate);

    // Back to the quiescent state with empty filters; ramps and coefficients are kept.
    void reset();

    // One host-rate sample; mode 0 "Treble", 1 "Linear", 2 "Sonic Morph". Once the mix has faded
    // to 0 the input is returned untouched and no state moves. While the booster is heard, a
    // non-finite input sample is taken as silence so it cannot poison the model's state.
    float process (float x, int mode);
};

} // namespace torvell
