#include "amp/AmpStage.h"

#include "ChannelStrip.h"
#include "MaxRunFrames.h"
#include "amp/AmpConstants.h"

#include <cmath>

namespace torvell
{

namespace
{
    // Far above any real signal, yet small enough that no filter sum can overflow.
    constexpr float inputLimit = 1.0e4f;

    // Non-finite samples enter the model as silence and huge ones are bounded, so no state is
    // ever poisoned and the output settles once proper input returns. x - x is 0 only for a
    // finite x; written as selects, so a run of them vectorises.
    float sanitised (float x)
    {
        const float bounded = x > inputLimit ? inputLimit : (x < -inputLimit ? -inputLimit : x);
        return x - x == 0.0f ? bounded : 0.0f;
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
        float inL[maxRunFrames];
        float inR[maxRunFrames];
        float ageL[maxRunFrames];
        float ageR[maxRunFrames];
        float gainL[maxRunFrames];
        float gainR[maxRunFrames];
        advanceRun (left.drive, gainL, frames);
        advanceRun (right.drive, gainR, frames);
        advanceRun (left.age, ageL, frames);
        advanceRun (right.age, ageR, frames);
        // In stereo drive the right model sees the inverted signal; a sign of -1 or 1 flips exactly.
        float signR[maxRunFrames];
        for (int k = 0; k < frames; ++k)
            signR[k] = stereoDrive[start + static_cast<uint32_t> (k)] ? -1.0f : 1.0f;
        const float* runL = l + start;
        const float* runR = r + start;
        for (int k = 0; k < frames; ++k)
        {
            ageL[k] = clampedAge (ageL[k]);
            ageR[k] = clampedAge (ageR[k]);
            inL[k] = sanitised (runL[k]) * gainL[k];
            inR[k] = sanitised (runR[k]) * gainR[k] * signR[k];
        }
        if (! ampOn)
            continue;

        left.model.age = ageL[frames - 1];
        right.model.age = ageR[frames - 1];
        float outL[maxRunFrames];
        float outR[maxRunFrames];
        left.model.modelRun (left.model, right.model, inL, inR, ageL, ageR, outL, outR, frames);
        float* outRunL = l + start;
        float* outRunR = r + start;
        const float* fade = modeFade + start;
        for (int k = 0; k < frames; ++k)
        {
            outRunL[k] = outL[k] * ampOutputScale;
            outRunR[k] = outR[k] * signR[k] * fade[k] * ampOutputScale;
        }
    }
}

void runAmpStageRun (ChannelStrip& left, ChannelStrip& right, float* l, float* r, uint32_t count,
                     bool ampOn, const bool* stereoDrive, const float* modeFade)
{
    runAmpChannelsRun ({ left.amp, left.drive, left.age }, { right.amp, right.drive, right.age },
                       l, r, count, ampOn, stereoDrive, modeFade);
}

} // namespace torvell
