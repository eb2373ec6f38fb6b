#pragma once

#include "amp/AmpConstants.h"
#include "amp/AmpModel.h"
#include "amp/TableRows.h"

namespace torvell
{

// Between the couplings and their high-passes: the preamplifier curve in the input lanes and the
// interstage clipper in the interstage lanes, with one row read across the four. Each lane finds its
// position on its own table (the curve's rows, or the tanh's), and finishes as its own stage does:
// lane for lane the arithmetic of preampCurve.at and shaper.shape, for the signals met here (y within
// the stages' limits, never NaN).
inline Float4 preampCurveOrClipper (Float4 y, const KneeShaper& shaper)
{
    const Int4 inputHalf { -1, -1, 0, 0 };
    const KneeShaper::Piece<Float4> piece = shaper.pieceAt (y);
    const Float4 from = inputHalf ? Float4 {} : piece.knee;
    const Float4 scale = inputHalf ? Float4 {} + 1.0f / preampCurveStep : piece.rate;
    const Float4 t = (y - from) * scale;
    // The input lanes count their position from the curve's row at zero, as preampCurve.at does; the
    // tanh table is read by the magnitude, from its first row.
    constexpr float curveLast = static_cast<float> (ampCurvePoints - 1);
    constexpr float tanhLast = static_cast<float> (tanhTableSize - 1);
    const float zeroRow = -preampCurveLow * (1.0f / preampCurveStep);
    const Float4 origin { zeroRow, zeroRow, 0.0f, 0.0f };
    const Float4 q = (inputHalf ? t : magnitudeOf (t)) * Float4 { 1.0f, 1.0f, tanhRowsPerUnit, tanhRowsPerUnit };
    const Float4 p = smallerOf (largerOf (Float4 { -zeroRow, -zeroRow, 0.0f, 0.0f }, q),
                                    Float4 { curveLast - zeroRow, curveLast - zeroRow, tanhLast, tanhLast });
    const Int4 i = truncated (p + origin);
    const RowsInLanes tables { { preampCurve.rows, preampCurve.rows, TanhTable, TanhTable } };
    const Float4 r = readRow (tables, i, p - (asFloat (i) - origin));
    const Float4 clipped = piece.base - (t < 0.0f ? -r : r) * piece.span;
    return inputHalf ? r : clipped;
}

// The couplings' half of the step (preampStage, then interstageStage) for both channels over count
// model-rate samples: u holds each channel's inputs, j receives what goes on to the output stage and
// shift the output valves' bias shift for it (biasStage). The bias envelope's short chain follows each
// output as it is made, so it runs in the shadow of the couplings' long ones instead of a pass of its own.
// The four chains, input and interstage coupling of each channel, advance in one vector of four
// lanes: the input couplings of sample i beside the interstage couplings of sample i - 2, whose
// input the input half gave two steps earlier. Two steps, not one, leave the preamplifier curve
// and high-pass between the halves off the step-to-step chain. Every lane does what its channel's
// own stage does, so the results are those of the two channels stepped one at a time, bit for bit.
// Always inline: the model loops are built once per instruction set.
TORVELL_FORCE_INLINE inline void runCouplingsInLanes (AmpModel& left, AmpModel& right, const float* uL,
                                                                 const float* uR, float* jL, float* jR,
                                                                 float* shiftL, float* shiftR, int count)
{
    // The interstage half's output of sample i, and the bias shift it brings.
    float envelopeL = left.biasEnvState;
    float envelopeR = right.biasEnvState;
    const auto emit = [&] (int i, float outL, float outR)
    {
        jL[i] = outL;
        jR[i] = outR;
        shiftL[i] = left.biasStage (outL, envelopeL);
        shiftR[i] = right.biasStage (outR, envelopeR);
    };
    constexpr int lag = 2;
    if (count <= lag)
    {
        for (int i = 0; i < count; ++i)
            emit (i, left.interstageStage (left.preampStage (uL[i])), right.interstageStage (right.preampStage (uR[i])));
        left.biasEnvState = envelopeL;
        right.biasEnvState = envelopeR;
        return;
    }
    // The first samples' input halves alone: no interstage sample is waiting yet.
    float r0L = left.preampStage (uL[0]);
    float r0R = right.preampStage (uR[0]);
    float r1L = left.preampStage (uL[1]);
    float r1R = right.preampStage (uR[1]);

    const auto couplings = sideBySide (left.inputCoupling, right.inputCoupling, left.interstageCoupling,
                                       right.interstageCoupling);
    const RowsInLanes detectors = detectorsSideBySide (left.inputCoupling, right.inputCoupling,
                                                       left.interstageCoupling, right.interstageCoupling);
    const auto highPasses = sideBySide (left.highPass1, right.highPass1, left.highPass2, right.highPass2);
    const Float4 limit { ampInputLimit, ampInputLimit, ampInterstageLimit, ampInterstageLimit };
    // The interstage clipper is fixed data, the same in every model.
    const KneeShaper& shaper = left.interstageShaper;
    Float4 couplingState { left.inputCouplingState, right.inputCouplingState, left.interstageState,
                               right.interstageState };
    Float4 highPassState { left.hp1State, right.hp1State, left.hp2State, right.hp2State };
    Float4 highPassInput { left.hp1Input, right.hp1Input, left.hp2Input, right.hp2Input };
    // The bias envelopes in the interstage lanes, beside the couplings and with no branch; the input
    // lanes' coefficients are zero, so their envelopes stay at zero.
    const BiasShiftOf<Float4> biasShifts { { 0.0f, 0.0f, left.biasShift.b0, right.biasShift.b0 },
                                           { 0.0f, 0.0f, left.biasShift.a1, right.biasShift.a1 } };
    Float4 envelopes { 0.0f, 0.0f, envelopeL, envelopeR };

    // The last two steps' outputs, whose input lanes feed the interstage lanes, kept in registers.
    Float4 older { r0L, r0R, 0.0f, 0.0f };
    Float4 newer { r1L, r1R, 0.0f, 0.0f };
    for (int i = lag; i < count; ++i)
    {
        const Float4 x = __builtin_shufflevector (Float4 { uL[i], uR[i], 0.0f, 0.0f }, older, 0, 1, 4, 5);
        const Float4 y = clampTo (couplings.process (x, couplingState, detectors), -limit, limit);
        const Float4 out = highPasses.process (preampCurveOrClipper (y, shaper), highPassInput, highPassState);
        older = newer;
        newer = out;
        const Float4 shift = biasShifts.process (out, envelopes);
        jL[i - lag] = out[2];
        jR[i - lag] = out[3];
        shiftL[i - lag] = shift[2];
        shiftR[i - lag] = shift[3];
    }
    envelopeL = envelopes[2];
    envelopeR = envelopes[3];
    r0L = older[0];
    r0R = older[1];
    r1L = newer[0];
    r1R = newer[1];

    left.inputCouplingState = couplingState[0];
    right.inputCouplingState = couplingState[1];
    left.interstageState = couplingState[2];
    right.interstageState = couplingState[3];
    left.hp1State = highPassState[0];
    right.hp1State = highPassState[1];
    left.hp2State = highPassState[2];
    right.hp2State = highPassState[3];
    left.hp1Input = highPassInput[0];
    right.hp1Input = highPassInput[1];
    left.hp2Input = highPassInput[2];
    right.hp2Input = highPassInput[3];
    // The last samples' interstage halves alone.
    emit (count - 2, left.interstageStage (r0L), right.interstageStage (r0R));
    emit (count - 1, left.interstageStage (r1L), right.interstageStage (r1R));
    left.biasEnvState = envelopeL;
    right.biasEnvState = envelopeR;
}

} // namespace torvell
