#include "booster/BoosterStage.h"

#include "MaxRunFrames.h"

#include <cmath>

namespace torvell
{

namespace
{

// Far beyond any audio level, yet small enough that the filters ahead of the model cannot
// overflow single precision (an overflow would become NaN inside the halfband sums).
constexpr float wetInputLimit = 1.0e4f;

// The dry sample: while the booster is heard, non-finite input is taken as silence.
float dryOf (float x)
{
    return std::isfinite (x) ? x : 0.0f;
}

// The dry sample through the input gain, bounded.
float gainedInput (float dry, float gIn)
{
    const float v = dry * gIn;
    return v > wetInputLimit ? wetInputLimit : (v < -wetInputLimit ? -wetInputLimit : v);
}

// The pre-filtered (or not) input scaled for the model.
float wetOf (float v)
{
    return v * 0.8892206f;
}

// The model's output y mixed with the dry input.
float mixedOutput (float dry, float gOut, float m, float y)
{
    // The transistor inverts; the minus sign makes the booster as a whole non-inverting.
    const float w = -y * 0.22114782f * (gOut * 0.31622776f);
    return (w - dry) * m + dry;
}

bool heardThroughout (const float* m, int frames)
{
    bool heard = true;
    for (int k = 0; k < frames; ++k)
        heard = heard && ! (m[k] <= 0.0f);
    return heard;
}

} // namespace

void BoosterStage::prepare (double hostRate)
{
    transistor.prepare (4.0 * (hostRate > 1.0 ? hostRate : 1.0));
    modelLoops = kernelsFor<BoosterModelKernels> (chosenInstructionSet());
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

void BoosterStage::advanceRamps (RunRamps& g, int frames)
{
    advanceRun (outputGain, g.gOut, frames);
    advanceRun (mix, g.m, frames);
    advanceRun (inputGain, g.gIn, frames);
}

float BoosterStage::runModel (float wet, int mode)
{
    float y = 0.0f;
    modelLoops.single (transistor, &wet, &y, 1, voicingFor (mode));
    return y;
}

void BoosterStage::runAlone (float* x, const RunRamps& g, int frames, int mode)
{
    for (int k = 0; k < frames; ++k)
    {
        if (g.m[k] <= 0.0f)
            continue;
        const float dry = dryOf (x[k]);
        float v = gainedInput (dry, g.gIn[k]);
        if (mode == 2)
            v = preFilter.process (v);
        x[k] = mixedOutput (dry, g.gOut[k], g.m[k], runModel (wetOf (v), mode));
    }
}

float BoosterStage::process (float x, int mode)
{
    RunRamps g;
    advanceRamps (g, 1);
    runAlone (&x, g, 1, mode);
    return x;
}

void BoosterStage::processPairRun (BoosterStage& left, BoosterStage& right, float* l, float* r, uint32_t count,
                                   int mode)
{
    for (uint32_t start = 0; start < count; start += maxRunFrames)
    {
        const int frames = static_cast<int> (count - start < maxRunFrames ? count - start : maxRunFrames);
        float* runL = l + start;
        float* runR = r + start;

        RunRamps gl;
        RunRamps gr;
        left.advanceRamps (gl, frames);
        right.advanceRamps (gr, frames);
        if (! heardThroughout (gl.m, frames) || ! heardThroughout (gr.m, frames))
        {
            // Fading in or out: each channel on its own.
            left.runAlone (runL, gl, frames, mode);
            right.runAlone (runR, gr, frames, mode);
            continue;
        }

        float dryL[maxRunFrames];
        float dryR[maxRunFrames];
        float wetL[maxRunFrames];
        float wetR[maxRunFrames];
        for (int k = 0; k < frames; ++k)
        {
            dryL[k] = dryOf (runL[k]);
            dryR[k] = dryOf (runR[k]);
            wetL[k] = gainedInput (dryL[k], gl.gIn[k]);
            wetR[k] = gainedInput (dryR[k], gr.gIn[k]);
        }
        if (mode == 2)
            MorphPreFilter::processPairRun (left.preFilter, right.preFilter, wetL, wetR, frames);
        for (int k = 0; k < frames; ++k)
        {
            wetL[k] = wetOf (wetL[k]);
            wetR[k] = wetOf (wetR[k]);
        }

        float yL[maxRunFrames];
        float yR[maxRunFrames];
        left.modelLoops.pair (left.transistor, right.transistor, wetL, wetR, yL, yR, frames, voicingFor (mode));
        for (int k = 0; k < frames; ++k)
        {
            runL[k] = mixedOutput (dryL[k], gl.gOut[k], gl.m[k], yL[k]);
            runR[k] = mixedOutput (dryR[k], gr.gOut[k], gr.m[k], yR[k]);
        }
    }
}

} // namespace torvell
