/*
 * Advances a booster pair and an amplifier pair alternately in one loop, each on its own
 * oversampled data. Both inputs are raised before the loop and both outputs lowered after it, so
 * the booster's result from this call cannot serve as the amplifier's input in the same call. A
 * selector returns the build of this loop for the wanted instruction set.
 */
#include "OverlappedModels.h"

#include "amp/AmpRunPasses.h"
#include "booster/BoosterRunPasses.h"

#include <algorithm>

namespace torvell
{

namespace
{

// The same source is built once per instruction set below.
inline __attribute__ ((always_inline)) void runOverlapped (BoosterStage& boosterL, BoosterStage& boosterR,
                                                           BoosterStage::PairRun& booster, AmpModel& ampL,
                                                           AmpModel& ampR, AmpPairRun& amp)
{
    TransistorStage& tL = boosterL.transistor;
    TransistorStage& tR = boosterR.transistor;
    const int voicing = booster.voicing();
    // Each frame makes four model samples. With 64 booster frames and 48 amplifier frames, 192
    // steps run together and the booster does its last 64 alone.
    const int boosterSamples = 4 * booster.frames;
    const int ampSamples = 4 * amp.frames;
    const int together = std::min (boosterSamples, ampSamples);

    BoosterRunPasses b;
    AmpRunPasses a;
    BoosterRunPasses::raise (tL, tR, booster.wetL, booster.wetR, booster.frames, b);
    AmpRunPasses::raise (ampL, ampR, amp.inL, amp.inR, amp.ageL, amp.ageR, amp.frames, a);
    for (int i = 0; i < together; ++i)
    {
        BoosterRunPasses::step (tL, tR, i, voicing, b);
        AmpRunPasses::couple (ampL, ampR, i, a);
    }
    // The shared count is the smaller of the two, so at most one of these tail loops has work to
    // do.
    for (int i = together; i < boosterSamples; ++i)
        BoosterRunPasses::step (tL, tR, i, voicing, b);
    for (int i = together; i < ampSamples; ++i)
        AmpRunPasses::couple (ampL, ampR, i, a);
    // The output pass starts once the coupling pass has gone through the whole run.
    for (int i = 0; i < ampSamples; ++i)
        AmpRunPasses::output (ampL, ampR, i, a);
    BoosterRunPasses::lower (tL, tR, b, booster.yL, booster.yR, booster.frames);
    AmpRunPasses::lower (ampL, ampR, a, amp.outL, amp.outR, amp.frames);
}

void runOverlappedBaseline (BoosterStage& boosterL, BoosterStage& boosterR, BoosterStage::PairRun& booster,
                            AmpModel& ampL, AmpModel& ampR, AmpPairRun& amp)
{
    runOverlapped (boosterL, boosterR, booster, ampL, ampR, amp);
}

#if TORVELL_HAS_AVX2_PATH
TORVELL_AVX2_FMA void runOverlappedAvx2Fma (BoosterStage& boosterL, BoosterStage& boosterR,
                                            BoosterStage::PairRun& booster, AmpModel& ampL, AmpModel& ampR,
                                            AmpPairRun& amp)
{
    runOverlapped (boosterL, boosterR, booster, ampL, ampR, amp);
}
#endif

} // namespace

OverlappedModelsRun overlappedModelsRunFor (InstructionSet set)
{
#if TORVELL_HAS_AVX2_PATH
    // Without the AVX2 path compiled in, the baseline is returned whatever was asked for. The
    // processor is not checked here, so the caller must pass a set it supports.
    if (set == InstructionSet::avx2Fma)
        return runOverlappedAvx2Fma;
#endif
    (void) set;
    return runOverlappedBaseline;
}

} // namespace torvell
