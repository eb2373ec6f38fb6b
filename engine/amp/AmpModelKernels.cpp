#include "amp/AmpModelKernels.h"

#include "amp/AmpModel.h"
#include "amp/CouplingPass.h"
#include "amp/TableRows.h"

#include "MaxRunFrames.h"
#include "amp/AmpConstants.h"

#include <type_traits>

namespace torvell
{

namespace
{

// The baseline build runs the output stage's lane work four lanes wide, one channel at a time, and
// the AVX2 and AVX-512 builds eight lanes wide, both channels at once.
constexpr bool wide = kernelSetHasAvx2;
using Lanes = std::conditional_t<wide, Float8, Float4>;

// The crossover's age-scaled slope and its reciprocal, as the power stage's lanes take them: eight
// lanes with the left channel's in the low four, or the two channels' four lanes apart.
template <class F>
struct Crossover;

template <>
struct Crossover<Float8>
{
    Float8 slope;
    Float8 inverse;
};

template <>
struct Crossover<Float4>
{
    Float4 slopeL, inverseL;
    Float4 slopeR, inverseR;
};

template <class F = Lanes>
TORVELL_FORCE_INLINE inline Crossover<F> crossoverFor (float ageL, float ageR)
{
    const float slopeL = ageL * ampCrossoverSlopePerAge;
    const float slopeR = ageR * ampCrossoverSlopePerAge;
    const float inverseL = 1.0f / slopeL;
    const float inverseR = 1.0f / slopeR;
    if constexpr (std::is_same_v<F, Float8>)
        return { joined (Float4 {} + slopeL, Float4 {} + slopeR), joined (Float4 {} + inverseL, Float4 {} + inverseR) };
    else
        return { Float4 {} + slopeL, Float4 {} + inverseL, Float4 {} + slopeR, Float4 {} + inverseR };
}

// Whether every one of the count values equals the first.
TORVELL_FORCE_INLINE inline bool heldThroughout (const float* v, int count)
{
    bool same = true;
    for (int k = 1; k < count; ++k)
        same &= v[k] == v[0];
    return same;
}

// The crossover with the power curve, and the transformer's high-pass, over a run: w receives the
// power stage's output, out the transformer's. crossoverAt (k) gives host sample k's crossover
// lanes. A host sample's crossover (two tanh reads) and power curve read are one long tree of
// dependent operations, too long for the processor's window to hold many host samples at once, so
// the crossover runs as a pass of its own and the curve as a second one (1.05x on the stage), with
// the same operations. The transformer runs two host samples behind the curve: a chain waiting on
// the newest read leaves the processor too little independent work to fill its window (1.04x).
// The power stage is fixed data, the same in every model, so the left model's serves both channels.
template <class F = Lanes, class CrossoverAt>
TORVELL_FORCE_INLINE inline void runPowerStage (AmpModel& left, AmpModel& right, const float* midL, const float* midR,
                                                const float* shiftL, const float* shiftR, float* wL, float* wR,
                                                float* outL, float* outR, int count, CrossoverAt crossoverAt)
{
    // The crossover alone over the run, into w; then the power curve over it, in place.
    for (int k = 0; k < count; ++k)
    {
        const Crossover<F> c = crossoverAt (k);
        const int i = 4 * k;
        if constexpr (std::is_same_v<F, Float8>)
            storeLanes (wL + i, wR + i,
                        pushPullCrossover (lanesAt (midL + i, midR + i), lanesAt (shiftL + i, shiftR + i), c.slope, c.inverse));
        else
        {
            storeLanes (wL + i, pushPullCrossover (lanesAt (midL + i), lanesAt (shiftL + i), c.slopeL, c.inverseL));
            storeLanes (wR + i, pushPullCrossover (lanesAt (midR + i), lanesAt (shiftR + i), c.slopeR, c.inverseR));
        }
    }
    const auto powerStage = [&] (int k) TORVELL_FORCE_INLINE
    {
        const int i = 4 * k;
        if constexpr (std::is_same_v<F, Float8>)
            storeLanes (wL + i, wR + i, powerCurve.at (lanesAt (wL + i, wR + i), powerCurveLow, powerCurveStep));
        else
        {
            storeLanes (wL + i, powerCurve.at (lanesAt (wL + i), powerCurveLow, powerCurveStep));
            storeLanes (wR + i, powerCurve.at (lanesAt (wR + i), powerCurveLow, powerCurveStep));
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
}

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
    // chain through the four of each channel. The transformer's bound and the output clipper
    // follow as a pass in lanes.
    float wL[4 * maxRunFrames];
    float wR[4 * maxRunFrames];
    // The crossover's slope and its reciprocal follow the ages, which only change between host
    // samples and most of the time not at all within a run: then the lanes are made once for the run.
    if (heldThroughout (ageL, count) && heldThroughout (ageR, count))
    {
        const Crossover<Lanes> held = crossoverFor (ageL[0], ageR[0]);
        runPowerStage (left, right, midL, midR, shiftL, shiftR, wL, wR, outL, outR, count,
                       [held] (int) TORVELL_FORCE_INLINE { return held; });
    }
    else
        runPowerStage (left, right, midL, midR, shiftL, shiftR, wL, wR, outL, outR, count,
                       [ageL, ageR] (int k) TORVELL_FORCE_INLINE { return crossoverFor (ageL[k], ageR[k]); });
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
