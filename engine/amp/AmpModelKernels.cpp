#include "amp/AmpModelKernels.h"

#include "amp/AmpModel.h"
#include "amp/CouplingPass.h"
#include "amp/TableRows.h"

#include "MaxRunFrames.h"
#include "amp/AmpConstants.h"

namespace torvell
{

namespace
{

// The baseline build runs the output stage's lane work four lanes wide, one channel at a time, and
// the AVX2 build eight lanes wide, both channels at once.
constexpr bool wide = kernelSet == InstructionSet::avx2Fma;

TORVELL_KERNEL_ENTRY void runModels (AmpModel& left, AmpModel& right, const float* xL, const float* xR,
                                     const float* ageL, const float* ageR, float* yL, float* yR, int count)
{
    float upL[4 * maxRunFrames];
    float upR[4 * maxRunFrames];
    float outL[4 * maxRunFrames];
    float outR[4 * maxRunFrames];
    Oversampler4x::upsampleRunPair (left.oversampler, right.oversampler, xL, xR, upL, upR, count);
    // The step's parts as passes over the run: the four couplings' chains together with the bias
    // envelope, then the output stage. Each pass is small enough for the processor to overlap its
    // chains across samples instead of waiting on the whole step.
    float midL[4 * maxRunFrames];
    float midR[4 * maxRunFrames];
    float shiftL[4 * maxRunFrames];
    float shiftR[4 * maxRunFrames];
    runCouplingsInLanes (left, right, upL, upR, midL, midR, shiftL, shiftR, 4 * count);
    // The rest of the output stage, a host sample (four model-rate samples of each channel) at a
    // time: the crossover with the power curve in lanes with no branch, and the transformer's short
    // chain through the four of each channel. The transformer runs two host samples behind the
    // power stage: a host sample's crossover and curve reads are a long tree of dependent
    // operations, and a chain waiting on the newest of them leaves the processor too little
    // independent work to fill its window (1.04x on the stage). The transformer's bound and the output clipper
    // follow as a pass in lanes. The power stage and the clipper are fixed data, the same in every
    // model, so the left model's serve both channels.
    float wL[4 * maxRunFrames];
    float wR[4 * maxRunFrames];
    const auto powerStage = [&] (int k) TORVELL_FORCE_INLINE
    {
        // The ages only change between host samples, so the crossover's division happens once here.
        const float slopeL = ageL[k] * ampCrossoverSlopePerAge;
        const float slopeR = ageR[k] * ampCrossoverSlopePerAge;
        const int i = 4 * k;
        const float inverseL = 1.0f / slopeL;
        const float inverseR = 1.0f / slopeR;
        if constexpr (wide)
        {
            const Float8 w = left.powerStage (lanesAt (midL + i, midR + i), lanesAt (shiftL + i, shiftR + i),
                                              joined (Float4 {} + slopeL, Float4 {} + slopeR),
                                              joined (Float4 {} + inverseL, Float4 {} + inverseR));
            storeLanes (wL + i, wR + i, w);
        }
        else
        {
            storeLanes (wL + i, left.powerStage (lanesAt (midL + i), lanesAt (shiftL + i), Float4 {} + slopeL,
                                                 Float4 {} + inverseL));
            storeLanes (wR + i, left.powerStage (lanesAt (midR + i), lanesAt (shiftR + i), Float4 {} + slopeR,
                                                 Float4 {} + inverseR));
        }
    };
    float transformerL = left.hp3State;
    float transformerR = right.hp3State;
    float transformerInputL = left.hp3Input;
    float transformerInputR = right.hp3Input;
    const auto transformer = [&] (int k) TORVELL_FORCE_INLINE
    {
        for (int i = 4 * k; i < 4 * k + 4; ++i)
        {
            outL[i] = left.highPass3.process (wL[i], transformerInputL, transformerL);
            outR[i] = right.highPass3.process (wR[i], transformerInputR, transformerR);
        }
    };
    constexpr int ahead = 2;
    const int lead = count < ahead ? count : ahead;
    for (int k = 0; k < lead; ++k)
        powerStage (k);
    for (int k = lead; k < count; ++k)
    {
        powerStage (k);
        transformer (k - ahead);
    }
    for (int k = count - lead; k < count; ++k)
        transformer (k);
    left.hp3State = transformerL;
    right.hp3State = transformerR;
    left.hp3Input = transformerInputL;
    right.hp3Input = transformerInputR;
    for (int i = 0; i < 4 * count; i += 4)
    {
        if constexpr (wide)
            storeLanes (outL + i, outR + i,
                        left.outputShaper.shape (AmpModel::transformerLimit (lanesAt (outL + i, outR + i))));
        else
        {
            storeLanes (outL + i, left.outputShaper.shape (AmpModel::transformerLimit (lanesAt (outL + i))));
            storeLanes (outR + i, left.outputShaper.shape (AmpModel::transformerLimit (lanesAt (outR + i))));
        }
    }
    Oversampler4x::downsampleRunPair (left.oversampler, right.oversampler, outL, outR, yL, yR, count);
}

} // namespace

TORVELL_KERNEL_TABLE (AmpModelKernels) = { runModels };

} // namespace torvell
