#include "booster/BoosterModelRun.h"

#include "RunLength.h"

namespace torvell
{

namespace
{

// The same source is built once per instruction set below.
inline __attribute__ ((always_inline)) void runPair (TransistorStage& left, TransistorStage& right,
                                                     const float* wetL, const float* wetR, float* yL,
                                                     float* yR, int count, int voicing)
{
    float qL[4 * maxRunFrames];
    float qR[4 * maxRunFrames];
    float rL[4 * maxRunFrames];
    float rR[4 * maxRunFrames];
    left.oversampler.upsampleRun (wetL, qL, count);
    right.oversampler.upsampleRun (wetR, qR, count);
    // Both channels' chains (input capacitor, emitter loop) in one small loop, which the
    // processor overlaps across samples.
    for (int i = 0; i < 4 * count; ++i)
    {
        rL[i] = left.step (qL[i], voicing);
        rR[i] = right.step (qR[i], voicing);
    }
    left.oversampler.downsampleRun (rL, yL, count);
    right.oversampler.downsampleRun (rR, yR, count);
}

inline __attribute__ ((always_inline)) void runSingle (TransistorStage& stage, const float* wet, float* y,
                                                       int count, int voicing)
{
    float q[4 * maxRunFrames];
    float r[4 * maxRunFrames];
    stage.oversampler.upsampleRun (wet, q, count);
    for (int i = 0; i < 4 * count; ++i)
        r[i] = stage.step (q[i], voicing);
    stage.oversampler.downsampleRun (r, y, count);
}

void runPairBaseline (TransistorStage& left, TransistorStage& right, const float* wetL, const float* wetR,
                      float* yL, float* yR, int count, int voicing)
{
    runPair (left, right, wetL, wetR, yL, yR, count, voicing);
}

void runSingleBaseline (TransistorStage& stage, const float* wet, float* y, int count, int voicing)
{
    runSingle (stage, wet, y, count, voicing);
}

#if TORVELL_HAS_AVX2_PATH
TORVELL_AVX2_FMA void runPairAvx2Fma (TransistorStage& left, TransistorStage& right, const float* wetL,
                                      const float* wetR, float* yL, float* yR, int count, int voicing)
{
    runPair (left, right, wetL, wetR, yL, yR, count, voicing);
}

TORVELL_AVX2_FMA void runSingleAvx2Fma (TransistorStage& stage, const float* wet, float* y, int count, int voicing)
{
    runSingle (stage, wet, y, count, voicing);
}
#endif

} // namespace

BoosterModelLoops boosterModelLoopsFor (InstructionSet set)
{
#if TORVELL_HAS_AVX2_PATH
    if (set == InstructionSet::avx2Fma)
        return { runPairAvx2Fma, runSingleAvx2Fma };
#endif
    (void) set;
    return { runPairBaseline, runSingleBaseline };
}

} // namespace torvell
