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
        float inL[maxRunFrames];
        float inR[maxRunFrames];
        float ageL[maxRunFrames];
        float ageR[maxRunFrames];
        for (int k = 0; k < frames; ++k)
        {
            const uint32_t f = start + static_cast<uint32_t> (k);
            const float gainL = left.drive.advance();
            const float gainR = right.drive.advance();
            ageL[k] = clampedAge (left.age.advance());
            ageR[k] = clampedAge (right.age.advance());
            inL[k] = sanitised (l[f]) * gainL;
            inR[k] = sanitised (r[f]) * gainR;
            if (stereoDrive[f])
                inR[k] = -inR[k];
        }
        if (! ampOn)
            continue;

        left.model.age = ageL[frames - 1];
        right.model.age = ageR[frames - 1];
        float outL[maxRunFrames];
        float outR[maxRunFrames];
        left.model.modelRun (left.model, right.model, inL, inR, ageL, ageR, outL, outR, frames);
        for (int k = 0; k < frames; ++k)
        {
            const uint32_t f = start + static_cast<uint32_t> (k);
            if (stereoDrive[f])
                outR[k] = -outR[k];
            outR[k] *= modeFade[f];
            l[f] = outL[k] * ampOutputScale;
            r[f] = outR[k] * ampOutputScale;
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
