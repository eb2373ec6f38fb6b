#include "amp/AmpModelRun.h"

#include "amp/AmpModel.h"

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
    // The step's parts as two passes over the run: the two couplings' chains together, then the
    // output stage. Each pass is small enough for the processor to overlap its chains across samples
    // instead of waiting on the whole step.
    float midL[4 * maxRunFrames];
    float midR[4 * maxRunFrames];
    for (int i = 0; i < 4 * count; ++i)
    {
        midL[i] = left.interstageStage (left.preampStage (upL[i]));
        midR[i] = right.interstageStage (right.preampStage (upR[i]));
    }
    for (int k = 0; k < count; ++k)
    {
        // The ages only change between host samples, so the crossover's division happens once here.
        const float nL = ageL[k] * ampCrossoverSlopePerAge;
        const float nR = ageR[k] * ampCrossoverSlopePerAge;
        const float invL = 1.0f / nL;
        const float invR = 1.0f / nR;
        for (int i = 4 * k; i < 4 * k + 4; ++i)
        {
            outL[i] = left.outputStage (midL[i], nL, invL);
            outR[i] = right.outputStage (midR[i], nR, invR);
        }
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
