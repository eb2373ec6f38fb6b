#include "amp/AmpStage.h"

#include "ChannelStrip.h"
#include "RunLength.h"
#include "amp/AmpConstants.h"

#include <cmath>

namespace torvell
{

namespace
{
    // Far above any real signal, yet small enough that no filter sum can overflow.
    constexpr float inputLimit = 1.0e4f;

    // Non-finite samples enter the model as silence and huge ones are bounded, so no state is
    // ever poisoned and the output settles once proper input returns.
    float sanitised (float x)
    {
        if (! std::isfinite (x))
            return 0.0f;
        return x > inputLimit ? inputLimit : (x < -inputLimit ? -inputLimit : x);
    }

    // A NaN age reads as the lowest age rather than reaching the crossover.
    float clampedAge (float a)
    {
        if (a > 1.0f)
            return 1.0f;
        return a >= 0.1f ? a : 0.1f;
    }
} // namespace

void runAmpChannels (AmpChannel left, AmpChannel right, float& l, float& r,
                     bool ampOn, bool stereoDrive, float modeFade)
{
    runAmpChannelsRun (left, right, &l, &r, 1, ampOn, &stereoDrive, &modeFade);
}

void runAmpChannelsRun (AmpChannel left, AmpChannel right, float* l, float* r, uint32_t count,
                        bool ampOn, const bool* stereoDrive, const float* modeFade)
{
    for (uint32_t start = 0; start < count; start += maxRunFrames)
    {
        const int frames = static_cast<int> (count - start < maxRunFrames ? count - start : maxRunFrames);
        AmpPairRun run;
        enterAmpRun (left, right, l + start, r + start, frames, stereoDrive + start, ampOn, run);
        if (! ampOn)
            continue;
        runAmpModels (left.model, right.model, run);
        leaveAmpRun (run, l + start, r + start, stereoDrive + start, modeFade + start);
    }
}

void enterAmpRun (AmpChannel left, AmpChannel right, const float* l, const float* r, int frames,
                  const bool* stereoDrive, bool ampOn, AmpPairRun& run)
{
    run.frames = frames;
    for (int k = 0; k < frames; ++k)
    {
        const float gainL = left.drive.advance();
        const float gainR = right.drive.advance();
        run.ageL[k] = clampedAge (left.age.advance());
        run.ageR[k] = clampedAge (right.age.advance());
        run.inL[k] = sanitised (l[k]) * gainL;
        run.inR[k] = sanitised (r[k]) * gainR;
        if (stereoDrive[k])
            run.inR[k] = -run.inR[k];
    }
    if (ampOn && frames > 0)
    {
        left.model.age = run.ageL[frames - 1];
        right.model.age = run.ageR[frames - 1];
    }
}

void runAmpModels (AmpModel& left, AmpModel& right, AmpPairRun& run)
{
    left.modelRun (left, right, run.inL, run.inR, run.ageL, run.ageR, run.outL, run.outR, run.frames);
}

void leaveAmpRun (const AmpPairRun& run, float* l, float* r, const bool* stereoDrive, const float* modeFade)
{
    for (int k = 0; k < run.frames; ++k)
    {
        const float outR = (stereoDrive[k] ? -run.outR[k] : run.outR[k]) * modeFade[k];
        l[k] = run.outL[k] * ampOutputScale;
        r[k] = outR * ampOutputScale;
    }
}

void runAmpStageRun (ChannelStrip& left, ChannelStrip& right, float* l, float* r, uint32_t count,
                     bool ampOn, const bool* stereoDrive, const float* modeFade)
{
    runAmpChannelsRun ({ left.amp, left.drive, left.age }, { right.amp, right.drive, right.age },
                       l, r, count, ampOn, stereoDrive, modeFade);
}

} // namespace torvell
