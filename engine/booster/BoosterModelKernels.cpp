#include "booster/BoosterModelKernels.h"

#include "MaxRunFrames.h"

namespace torvell
{

namespace
{

TORVELL_KERNEL_ENTRY void runPair (TransistorStage& left, TransistorStage& right,
                                   const float* wetL, const float* wetR, float* yL,
                                   float* yR, int count, int voicing)
{
    float qL[4 * maxRunFrames];
    float qR[4 * maxRunFrames];
    Oversampler4x::upsampleRunPair (left.oversampler, right.oversampler, wetL, wetR, qL, qR, count);
    // Both channels' circuits in the two lanes of one register; the coefficients are the same
    // for both, so only the states are per lane. The inputs are paired in a pass of their own,
    // which the compiler vectorises, so the model's loop moves whole pairs; its results, pairs
    // too, go straight to the decimators.
    Double2 u[4 * maxRunFrames];
    float r[2 * 4 * maxRunFrames];
    for (int i = 0; i < 4 * count; ++i)
        u[i] = toDouble (Float2 { qL[i], qR[i] });
    TransistorState<Double2> s = paired (left, right);
    for (int i = 0; i < 4 * count; ++i)
        storeLanes (r + 2 * i, TransistorStage::outputOf (left.advance (s, u[i], voicing)));
    static_cast<TransistorState<double>&> (left) = laneOf (s, 0);
    static_cast<TransistorState<double>&> (right) = laneOf (s, 1);
    Oversampler4x::downsamplePairedRun (left.oversampler, right.oversampler, r, yL, yR, count);
}

TORVELL_KERNEL_ENTRY void runSingle (TransistorStage& stage, const float* wet, float* y,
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

} // namespace

TORVELL_KERNEL_TABLE (BoosterModelKernels) = { runPair, runSingle };

} // namespace torvell
