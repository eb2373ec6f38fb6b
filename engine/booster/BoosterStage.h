#pragma once

#include "Ramps.h"

namespace torvell
{

// One channel of the treble booster. Pass-through placeholder: the ramps are real, the model is not yet.
struct BoosterStage
{
    GainRamp inputGain;
    GainRamp outputGain;
    LinearRamp mix;

    void prepare (double hostRate);
    void reset();

    // One host-rate sample; mode 0 "Treble", 1 "Linear", 2 "Sonic Morph".
    float process (float x, int mode);
};

} // namespace torvell
