#include "amp/AmpStage.h"

#include "ChannelStrip.h"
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
    const float gainL = left.drive.advance();
    const float gainR = right.drive.advance();
    const float ageL = left.age.advance();
    const float ageR = right.age.advance();
    if (! ampOn)
        return;

    left.model.age = clampedAge (ageL);
    right.model.age = clampedAge (ageR);
    const float inL = sanitised (l) * gainL;
    float inR = sanitised (r) * gainR;
    if (stereoDrive)
        inR = -inR;

    float outL = 0.0f;
    float outR = 0.0f;
    AmpModel::processPair (left.model, right.model, inL, inR, outL, outR);
    if (stereoDrive)
        outR = -outR;
    outR *= modeFade;
    l = outL * ampOutputScale;
    r = outR * ampOutputScale;
}

void runAmpStage (ChannelStrip& left, ChannelStrip& right, float& l, float& r,
                  bool ampOn, bool stereoDrive, float modeFade)
{
    runAmpChannels ({ left.amp, left.drive, left.age }, { right.amp, right.drive, right.age },
                    l, r, ampOn, stereoDrive, modeFade);
}

} // namespace torvell
