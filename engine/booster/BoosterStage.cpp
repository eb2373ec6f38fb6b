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

bool BoosterStage::enter (float x, int mode, Frame& f)
{
    f.gOut = outputGain.advance();
    f.m = mix.advance();
    const float gIn = inputGain.advance();
    if (f.m <= 0.0f)
        return false;

    f.dry = std::isfinite (x) ? x : 0.0f;
    float v = boundedWetInput (f.dry * gIn);
    if (mode == 2)
        v = preFilter.process (v);
    f.wet = v * 0.8892206f;
    return true;
}

float BoosterStage::leave (const Frame& f, float y)
{
    // The transistor inverts; the minus sign makes the booster as a whole non-inverting.
    const float w = -y * 0.22114782f * (f.gOut * 0.31622776f);
    return (w - f.dry) * f.m + f.dry;
}

float BoosterStage::runModel (float wet, int mode)
{
    const int voicing = voicingFor (mode);
    float q[4];
    float r[4];
    transistor.oversampler.upsample (wet, q);
    for (int i = 0; i < 4; ++i)
        r[i] = transistor.step (q[i], voicing);
    return transistor.oversampler.downsample (r);
}

float BoosterStage::process (float x, int mode)
{
    Frame f;
    if (! enter (x, mode, f))
        return x;
    return leave (f, runModel (f.wet, mode));
}

void BoosterStage::processPair (BoosterStage& left, BoosterStage& right, float& l, float& r, int mode)
{
    Frame fl;
    Frame fr;
    const bool heardL = left.enter (l, mode, fl);
    const bool heardR = right.enter (r, mode, fr);
    if (! heardL || ! heardR)
    {
        if (heardL)
            l = leave (fl, left.runModel (fl.wet, mode));
        if (heardR)
            r = leave (fr, right.runModel (fr.wet, mode));
        return;
    }

    const int voicing = voicingFor (mode);
    float qL[4], qR[4], yL[4], yR[4];
    left.transistor.oversampler.upsample (fl.wet, qL);
    right.transistor.oversampler.upsample (fr.wet, qR);
    for (int i = 0; i < 4; ++i)
    {
        yL[i] = left.transistor.step (qL[i], voicing);
        yR[i] = right.transistor.step (qR[i], voicing);
    }
    l = leave (fl, left.transistor.oversampler.downsample (yL));
    r = leave (fr, right.transistor.oversampler.downsample (yR));
}

} // namespace torvell
