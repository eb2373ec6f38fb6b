#include "spatial/SpatialStereo.h"

#include "Ramps.h"

namespace torvell
{

void SpatialStereo::prepare (double rate)
{
    sampleRate = rate;
    rampSteps = roundedLength (rate, 0.015, 1);
    reset();
    clearWetRamp();
}

void SpatialStereo::reset() {}

void SpatialStereo::clearWetRamp()
{
    rampCountdown = 0;
    wet = 0.0f;
    wetTarget = 0.0f;
    wetStep = 0.0f;
    on = false;
}

void SpatialStereo::setOn (bool shouldBeOn)
{
    if (shouldBeOn == on)
        return;
    on = shouldBeOn;
    if (on && wet <= 1.0e-9f)
        reset();
    wetTarget = on ? 1.0f : 0.0f;
    rampCountdown = rampSteps;
    wetStep = (wetTarget - wet) / static_cast<float> (rampSteps > 0 ? rampSteps : 1u);
}

void SpatialStereo::process (float&, float&)
{
    if (rampCountdown > 0)
    {
        wet += wetStep;
        if (--rampCountdown == 0)
            wet = wetTarget;
    }
}

} // namespace torvell
