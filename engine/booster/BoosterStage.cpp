#include "booster/BoosterStage.h"

#include "RunLength.h"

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
    modelLoops = boosterModelLoopsFor (chosenInstructionSet());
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
    float y = 0.0f;
    modelLoops.single (transistor, &wet, &y, 1, voicingFor (mode));
    return y;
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
    processPairRun (left, right, &l, &r, 1, mode);
}

void BoosterStage::processPairRun (BoosterStage& left, BoosterStage& right, float* l, float* r, uint32_t count,
                                   int mode)
{
    for (uint32_t start = 0; start < count; start += maxRunFrames)
    {
        const int frames = static_cast<int> (count - start < maxRunFrames ? count - start : maxRunFrames);
        float* runL = l + start;
        float* runR = r + start;

        Frame fl[maxRunFrames];
        Frame fr[maxRunFrames];
        bool heardL[maxRunFrames];
        bool heardR[maxRunFrames];
        bool allHeard = true;
        for (int k = 0; k < frames; ++k)
        {
            heardL[k] = left.enter (runL[k], mode, fl[k]);
            heardR[k] = right.enter (runR[k], mode, fr[k]);
            allHeard = allHeard && heardL[k] && heardR[k];
        }

        if (! allHeard)
        {
            // Fading in or out: each channel on its own, frame by frame.
            for (int k = 0; k < frames; ++k)
            {
                if (heardL[k])
                    runL[k] = leave (fl[k], left.runModel (fl[k].wet, mode));
                if (heardR[k])
                    runR[k] = leave (fr[k], right.runModel (fr[k].wet, mode));
            }
            continue;
        }

        float wetL[maxRunFrames];
        float wetR[maxRunFrames];
        for (int k = 0; k < frames; ++k)
        {
            wetL[k] = fl[k].wet;
            wetR[k] = fr[k].wet;
        }
        float yL[maxRunFrames];
        float yR[maxRunFrames];
        left.modelLoops.pair (left.transistor, right.transistor, wetL, wetR, yL, yR, frames, voicingFor (mode));
        for (int k = 0; k < frames; ++k)
        {
            runL[k] = leave (fl[k], yL[k]);
            runR[k] = leave (fr[k], yR[k]);
        }
    }
}

} // namespace torvell
