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
    left.oversampler.upsampleRun (xL, upL, count);
    right.oversampler.upsampleRun (xR, upR, count);
    // The step's parts as passes over the run: the four couplings' chains together with the bias
    // envelope, then the output stage. Each pass is small enough for the processor to overlap its
    // chains across samples instead of waiting on the whole step.
    float midL[4 * maxRunFrames];
    float midR[4 * maxRunFrames];
    float shiftL[4 * maxRunFrames];
    float shiftR[4 * maxRunFrames];
    runCouplingsInLanes (left, right, upL, upR, midL, midR, shiftL, shiftR, 4 * count);
    // The rest of the output stage: the crossover with the power curve four samples (one host
    // sample) at a time with no branch, the transformer's short chain in a small loop, and the
    // output clipper four samples at a time.
    float wL[4 * maxRunFrames];
    float wR[4 * maxRunFrames];
    for (int k = 0; k < count; ++k)
    {
        // The ages only change between host samples, so the crossover's division happens once here.
        const float slopeL = ageL[k] * ampCrossoverSlopePerAge;
        const float slopeR = ageR[k] * ampCrossoverSlopePerAge;
        const FloatLanes nL = FloatLanes {} + slopeL;
        const FloatLanes nR = FloatLanes {} + slopeR;
        const FloatLanes invL = FloatLanes {} + 1.0f / slopeL;
        const FloatLanes invR = FloatLanes {} + 1.0f / slopeR;
        const int i = 4 * k;
        storeLanes (wL + i, left.powerStage (lanesAt (midL + i), lanesAt (shiftL + i), nL, invL));
        storeLanes (wR + i, right.powerStage (lanesAt (midR + i), lanesAt (shiftR + i), nR, invR));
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
    left.oversampler.downsampleRun (outL, yL, count);
    right.oversampler.downsampleRun (outR, yR, count);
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
