#include "booster/BoosterStage.h"

#include <cmath>

namespace torvell
{

namespace
{

// Far beyond any audio level, yet small enough that the filters ahead of the model cannot
// overflow single precision (an overflow would become NaN inside the halfband sums).
constexpr float wetInputLimit = 1.0e4f;

float boundedWetInput (float v)
{
    return v > wetInputLimit ? wetInputLimit : (v < -wetInputLimit ? -wetInputLimit : v);
}

} // namespace

void BoosterStage::prepare (double hostRate)
{
    transistor.prepare (4.0 * (hostRate > 1.0 ? hostRate : 1.0));
    preFilter.reset();
    inputGain.setLength (truncatedLength (hostRate, 0.01));
    outputGain.setLength (truncatedLength (hostRate, 0.02));
    mix.setLength (truncatedLength (hostRate, 0.01));
    inputGain.restAt (1.0f);
    outputGain.restAt (1.0f);
    mix.restAt (1.0f);
}

void BoosterStage::reset()
{
    preFilter.reset();
    transistor.reset();
}

float BoosterStage::process (float x, int mode)
{
    const float gOut = outputGain.advance();
    const float m = mix.advance();
    const float gIn = inputGain.advance();
    if (m <= 0.0f)
        return x;

    const float dry = std::isfinite (x) ? x : 0.0f;
    float v = boundedWetInput (dry * gIn);
    if (mode == 2)
        v = preFilter.process (v);
    v *= 0.8892206f;

    const int voicing = mode == 0 ? 0 : 1;
    float q[4];
    float r[4];
    transistor.oversampler.upsample (v, q);
    for (int i = 0; i < 4; ++i)
        r[i] = transistor.step (q[i], voicing);
    const float y = transistor.oversampler.downsample (r);

    // The transistor inverts; the minus sign makes the booster as a whole non-inverting.
    const float w = -y * 0.22114782f * (gOut * 0.31622776f);
    return (w - dry) * m + dry;
}

} // namespace torvell
