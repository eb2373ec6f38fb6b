#pragma once

#include "amp/AmpConstants.h"
#include "amp/AmpModel.h"
#include "amp/Lanes.h"

namespace torvell
{

// The couplings' half of the step (preampStage, then interstageStage) for both channels over count
// model-rate samples: u holds each channel's inputs, j receives what goes on to the output stage.
// The four chains, input and interstage coupling of each channel, advance in one vector of four
// lanes: the input couplings of sample i beside the interstage couplings of sample i - 1, whose
// input the input half gave one step earlier. Every lane does what its channel's own stage does,
// so the results are those of the two channels stepped one at a time, bit for bit.
// Inline: the model loops are built once per instruction set.
inline void runCouplingsInLanes (AmpModel& left, AmpModel& right, const float* uL, const float* uR, float* jL,
                                 float* jR, int count)
{
    if (count <= 0)
        return;
    // The first sample's input half alone: no interstage sample is waiting yet.
    float rL = left.preampStage (uL[0]);
    float rR = right.preampStage (uR[0]);

    const auto couplings = sideBySide (left.inputCoupling, right.inputCoupling, left.interstageCoupling,
                                       right.interstageCoupling);
    const RowsInLanes detectors = detectorsSideBySide (left.inputCoupling, right.inputCoupling,
                                                       left.interstageCoupling, right.interstageCoupling);
    const auto highPasses = sideBySide (left.highPass1, right.highPass1, left.highPass2, right.highPass2);
    const FloatLanes limit { ampInputLimit, ampInputLimit, ampInterstageLimit, ampInterstageLimit };
    const IntLanes inputHalf { -1, -1, 0, 0 };
    // The interstage clipper is fixed data, the same in every model.
    const KneeShaper& shaper = left.interstageShaper;
    FloatLanes couplingState { left.inputCouplingState, right.inputCouplingState, left.interstageState,
                               right.interstageState };
    FloatLanes highPassState { left.hp1State, right.hp1State, left.hp2State, right.hp2State };

    for (int i = 1; i < count; ++i)
    {
        const FloatLanes x { uL[i], uR[i], rL, rR };
        const FloatLanes y = clampTo (couplings.process (x, couplingState, detectors), -limit, limit);
        const FloatLanes shaped = inputHalf ? preampCurve.at (y, preampCurveLow, preampCurveStep) : shaper.shape (y);
        const FloatLanes out = highPasses.process (shaped, highPassState);
        rL = out[0];
        rR = out[1];
        jL[i - 1] = out[2];
        jR[i - 1] = out[3];
    }

    left.inputCouplingState = couplingState[0];
    right.inputCouplingState = couplingState[1];
    left.interstageState = couplingState[2];
    right.interstageState = couplingState[3];
    left.hp1State = highPassState[0];
    right.hp1State = highPassState[1];
    left.hp2State = highPassState[2];
    right.hp2State = highPassState[3];
    // The last sample's interstage half alone.
    jL[count - 1] = left.interstageStage (rL);
    jR[count - 1] = right.interstageStage (rR);
}

} // namespace torvell
