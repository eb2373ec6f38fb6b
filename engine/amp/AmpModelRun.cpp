#include "amp/AmpModelRun.h"

#include "amp/AmpModel.h"
#include "amp/CouplingPass.h"
#include "amp/Lanes.h"

#include "RunLength.h"
#include "amp/AmpConstants.h"

namespace torvell
{

namespace
{

// The same source is built twice below; both builds give identical results.
inline __attribute__ ((always_inline)) void runModels (AmpModel& left, AmpModel& right, const float* xL,
                                                       const float* xR, const float* ageL, const float* ageR,
                                                       float* yL, float* yR, int count)
{
    float upL[4 * maxRunFrames];
    float upR[4 * maxRunFrames];
    float outL[4 * maxRunFrames];
    float outR[4 * maxRunFrames];
    Oversampler4x::upsampleRunPair (left.oversampler, right.oversampler, xL, xR, upL, upR, count);
    // The step's parts as passes over the run: the four couplings' chains together, then the output
    // stage. Each pass is small enough for the processor to overlap its chains across samples
    // instead of waiting on the whole step.
    float midL[4 * maxRunFrames];
    float midR[4 * maxRunFrames];
    runCouplingsInLanes (left, right, upL, upR, midL, midR, 4 * count);
    // The output stage as passes too: its two short chains (bias envelope, transformer) each in a
    // small loop, and the stateless parts between them four samples at a time, with no branch.
    float nL[4 * maxRunFrames];
    float nR[4 * maxRunFrames];
    float invL[4 * maxRunFrames];
    float invR[4 * maxRunFrames];
    for (int k = 0; k < count; ++k)
    {
        // The ages only change between host samples, so the crossover's division happens once here.
        const float slopeL = ageL[k] * ampCrossoverSlopePerAge;
        const float slopeR = ageR[k] * ampCrossoverSlopePerAge;
        const float inverseL = 1.0f / slopeL;
        const float inverseR = 1.0f / slopeR;
        for (int i = 4 * k; i < 4 * k + 4; ++i)
        {
            nL[i] = slopeL;
            nR[i] = slopeR;
            invL[i] = inverseL;
            invR[i] = inverseR;
        }
    }
    float shiftL[4 * maxRunFrames];
    float shiftR[4 * maxRunFrames];
    for (int i = 0; i < 4 * count; ++i)
    {
        shiftL[i] = left.biasStage (midL[i]);
        shiftR[i] = right.biasStage (midR[i]);
    }
    float wL[4 * maxRunFrames];
    float wR[4 * maxRunFrames];
    for (int i = 0; i < 4 * count; i += 4)
    {
        storeLanes (wL + i, left.powerStage (lanesAt (midL + i), lanesAt (shiftL + i), lanesAt (nL + i), lanesAt (invL + i)));
        storeLanes (wR + i, right.powerStage (lanesAt (midR + i), lanesAt (shiftR + i), lanesAt (nR + i), lanesAt (invR + i)));
    }
    for (int i = 0; i < 4 * count; ++i)
    {
        outL[i] = left.transformerStage (wL[i]);
        outR[i] = right.transformerStage (wR[i]);
    }
    for (int i = 0; i < 4 * count; i += 4)
    {
        storeLanes (outL + i, left.outputShaper.shape (lanesAt (outL + i)));
        storeLanes (outR + i, right.outputShaper.shape (lanesAt (outR + i)));
    }
    Oversampler4x::downsampleRunPair (left.oversampler, right.oversampler, outL, outR, yL, yR, count);
}

void runModelsBaseline (AmpModel& left, AmpModel& right, const float* xL, const float* xR, const float* ageL,
                        const float* ageR, float* yL, float* yR, int count)
{
    runModels (left, right, xL, xR, ageL, ageR, yL, yR, count);
}

#if TORVELL_HAS_AVX2_PATH
TORVELL_AVX2_FMA void runModelsAvx2Fma (AmpModel& left, AmpModel& right, const float* xL, const float* xR,
                                        const float* ageL, const float* ageR, float* yL, float* yR, int count)
{
    runModels (left, right, xL, xR, ageL, ageR, yL, yR, count);
}
#endif

} // namespace

AmpModelRun ampModelRunFor (InstructionSet set)
{
#if TORVELL_HAS_AVX2_PATH
    if (set == InstructionSet::avx2Fma)
        return runModelsAvx2Fma;
#endif
    (void) set;
    return runModelsBaseline;
}

} // namespace torvell
