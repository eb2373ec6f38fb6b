#pragma once

#include "RunLength.h"
#include "booster/TransistorStage.h"

namespace torvell
{

// The booster's model over one run of both channels as three passes: raise the wet inputs to the
// model rate, step the circuits sample by sample, bring the results down. The model loops put
// these together, alone or beside the amplifier's passes.
struct BoosterRunPasses
{
    float qL[4 * maxRunFrames];
    float qR[4 * maxRunFrames];
    float rL[4 * maxRunFrames];
    float rR[4 * maxRunFrames];

    static void raise (TransistorStage& left, TransistorStage& right, const float* wetL, const float* wetR,
                       int count, BoosterRunPasses& p)
    {
        left.oversampler.upsampleRun (wetL, p.qL, count);
        right.oversampler.upsampleRun (wetR, p.qR, count);
    }

    // Model-rate sample i of both channels.
    static void step (TransistorStage& left, TransistorStage& right, int i, int voicing, BoosterRunPasses& p)
    {
        p.rL[i] = left.step (p.qL[i], voicing);
        p.rR[i] = right.step (p.qR[i], voicing);
    }

    static void lower (TransistorStage& left, TransistorStage& right, BoosterRunPasses& p, float* yL, float* yR,
                       int count)
    {
        left.oversampler.downsampleRun (p.rL, yL, count);
        right.oversampler.downsampleRun (p.rR, yR, count);
    }
};

} // namespace torvell
