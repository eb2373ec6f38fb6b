#pragma once

#include "RunLength.h"
#include "amp/AmpConstants.h"
#include "amp/AmpModel.h"

namespace torvell
{

// The amplifier's model over one run of both channels as passes: raise the inputs to the model
// rate, both couplings with their curves sample by sample, then the output stage sample by sample,
// then bring the results down. Each sample pass is a small loop whose chains the processor
// overlaps across samples.
struct AmpRunPasses
{
    float upL[4 * maxRunFrames];
    float upR[4 * maxRunFrames];
    float midL[4 * maxRunFrames];
    float midR[4 * maxRunFrames];
    float outL[4 * maxRunFrames];
    float outR[4 * maxRunFrames];
    // The age-scaled crossover slope of each host sample and its reciprocal.
    float nL[maxRunFrames];
    float nR[maxRunFrames];
    float invL[maxRunFrames];
    float invR[maxRunFrames];

    // Raises the inputs and takes each host sample's crossover slope from its age (the ages only
    // change between host samples, so the crossover's division happens once per host sample).
    static void raise (AmpModel& left, AmpModel& right, const float* xL, const float* xR, const float* ageL,
                       const float* ageR, int count, AmpRunPasses& p)
    {
        left.oversampler.upsampleRun (xL, p.upL, count);
        right.oversampler.upsampleRun (xR, p.upR, count);
        for (int k = 0; k < count; ++k)
        {
            p.nL[k] = ageL[k] * ampCrossoverSlopePerAge;
            p.nR[k] = ageR[k] * ampCrossoverSlopePerAge;
            p.invL[k] = 1.0f / p.nL[k];
            p.invR[k] = 1.0f / p.nR[k];
        }
    }

    // Both couplings with their curves at model-rate sample i of both channels.
    static void couple (AmpModel& left, AmpModel& right, int i, AmpRunPasses& p)
    {
        p.midL[i] = left.interstageStage (left.preampStage (p.upL[i]));
        p.midR[i] = right.interstageStage (right.preampStage (p.upR[i]));
    }

    // The output stage at model-rate sample i of both channels.
    static void output (AmpModel& left, AmpModel& right, int i, AmpRunPasses& p)
    {
        const int k = i / 4;
        p.outL[i] = left.outputStage (p.midL[i], p.nL[k], p.invL[k]);
        p.outR[i] = right.outputStage (p.midR[i], p.nR[k], p.invR[k]);
    }

    static void lower (AmpModel& left, AmpModel& right, AmpRunPasses& p, float* yL, float* yR, int count)
    {
        left.oversampler.downsampleRun (p.outL, yL, count);
        right.oversampler.downsampleRun (p.outR, yR, count);
    }
};

} // namespace torvell
