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
        PairRun run;
        enterRun (left, right, l + start, r + start, frames, mode, run);
        runModels (left, right, run);
        leaveRun (run, l + start, r + start);
    }
}

void BoosterStage::enterRun (BoosterStage& left, BoosterStage& right, const float* l, const float* r, int frames,
                             int mode, PairRun& run)
{
    run.frames = frames;
    run.mode = mode;
    bool allHeard = true;
    for (int k = 0; k < frames; ++k)
    {
        run.heardL[k] = left.enter (l[k], mode, run.left[k]);
        run.heardR[k] = right.enter (r[k], mode, run.right[k]);
        run.wetL[k] = run.heardL[k] ? run.left[k].wet : 0.0f;
        run.wetR[k] = run.heardR[k] ? run.right[k].wet : 0.0f;
        allHeard = allHeard && run.heardL[k] && run.heardR[k];
    }
    run.modelsInLockstep = allHeard;
}

void BoosterStage::runModels (BoosterStage& left, BoosterStage& right, PairRun& run)
{
    if (run.modelsInLockstep)
    {
        left.modelLoops.pair (left.transistor, right.transistor, run.wetL, run.wetR, run.yL, run.yR, run.frames,
                              run.voicing());
        return;
    }
    // Fading in or out: each channel on its own, frame by frame.
    for (int k = 0; k < run.frames; ++k)
    {
        if (run.heardL[k])
            run.yL[k] = left.runModel (run.wetL[k], run.mode);
        if (run.heardR[k])
            run.yR[k] = right.runModel (run.wetR[k], run.mode);
    }
}

void BoosterStage::leaveRun (const PairRun& run, float* l, float* r)
{
    for (int k = 0; k < run.frames; ++k)
    {
        if (run.heardL[k])
            l[k] = leave (run.left[k], run.yL[k]);
        if (run.heardR[k])
            r[k] = leave (run.right[k], run.yR[k]);
    }
}

} // namespace torvell
