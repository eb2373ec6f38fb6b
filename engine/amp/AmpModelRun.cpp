#include "amp/AmpModelRun.h"

#include "amp/AmpModel.h"
#include "amp/AmpRunPasses.h"

namespace torvell
{

namespace
{

// The same source is built twice below; both builds give identical results.
inline __attribute__ ((always_inline)) void runModels (AmpModel& left, AmpModel& right, const float* xL,
                                                       const float* xR, const float* ageL, const float* ageR,
                                                       float* yL, float* yR, int count)
{
    AmpRunPasses p;
    AmpRunPasses::raise (left, right, xL, xR, ageL, ageR, count, p);
    for (int i = 0; i < 4 * count; ++i)
        AmpRunPasses::couple (left, right, i, p);
    for (int i = 0; i < 4 * count; ++i)
        AmpRunPasses::output (left, right, i, p);
    AmpRunPasses::lower (left, right, p, yL, yR, count);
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
