#include "booster/BoosterModelRun.h"

#include "MaxRunFrames.h"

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
    Oversampler4x::upsampleRunPair (left.oversampler, right.oversampler, wetL, wetR, qL, qR, count);
    // Both channels' circuits in the two lanes of one register; the coefficients are the same
    // for both, so only the states are per lane. The inputs are paired and the outputs split in
    // passes of their own, which the compiler vectorises, so the model's loop moves whole pairs.
    DoublePair u[4 * maxRunFrames];
    FloatPair r[4 * maxRunFrames];
    for (int i = 0; i < 4 * count; ++i)
        u[i] = toDouble (FloatPair { qL[i], qR[i] });
    TransistorState<DoublePair> s = paired (left, right);
    for (int i = 0; i < 4 * count; ++i)
        r[i] = TransistorStage::outputOf (left.advance (s, u[i], voicing));
    static_cast<TransistorState<double>&> (left) = laneOf (s, 0);
    static_cast<TransistorState<double>&> (right) = laneOf (s, 1);
    for (int i = 0; i < 4 * count; ++i)
    {
        rL[i] = r[i][0];
        rR[i] = r[i][1];
    }
    Oversampler4x::downsampleRunPair (left.oversampler, right.oversampler, rL, rR, yL, yR, count);
}

inline __attribute__ ((always_inline)) void runSingle (TransistorStage& stage, const float* wet, float* y,
                                                       int count, int voicing)
{
    float q[4 * maxRunFrames];
    float r[4 * maxRunFrames];
    stage.oversampler.upsampleRun (wet, q, count);
    // The state in registers over the run.
    TransistorState<double> s = stage;
    for (int i = 0; i < 4 * count; ++i)
        r[i] = TransistorStage::outputOf (stage.advance (s, static_cast<double> (q[i]), voicing));
    static_cast<TransistorState<double>&> (stage) = s;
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
