/*
 * Prepares, clears and steps the amplifier channels: prepare derives the coefficients from the
 * model rate and ends in reset, so it has to run before the first step and after a rate change.
 */
#include "amp/AmpModel.h"

#include "amp/AmpConstants.h"

namespace torvell
{

void AmpModel::prepare (double modelRate)
{
    fs4 = modelRate;
    const float rate = static_cast<float> (fs4);
    const float g = rate + rate;

    highPass1.design (ampHighPass1Hz, g);
    highPass2.design (ampHighPass2Hz, g);
    highPass3.design (ampHighPass3Hz, g);
    biasShift.design (g);
    inputCoupling.design (ampInputCornerAHz, ampInputCornerBHz, inputDetectorCurve, ampInputDetectorOffset, g);
    interstageCoupling.design (ampInterstageCornerAHz, ampInterstageCornerBHz, interstageDetectorCurve,
                               ampInterstageDetectorOffset, g);
    interstageShaper.prepare();
    outputShaper.prepare();
    modelRun = kernelsFor<AmpModelKernels> (chosenInstructionSet()).run;
    reset();
}

void AmpModel::reset()
{
    inputCouplingState = 0.0f;
    hp1State = 0.0f;
    interstageState = 0.0f;
    hp2State = 0.0f;
    biasEnvState = 0.0f;
    hp3State = 0.0f;
    // Cleared along with the previous outputs, since a leftover input would look like a jump to
    // the high-pass on its first sample.
    hp1Input = 0.0f;
    hp2Input = 0.0f;
    hp3Input = 0.0f;
    oversampler.reset();
}

void AmpModel::stepPair (AmpModel& left, AmpModel& right, float uL, float uR, float& vL, float& vR)
{
    // Age must stay above zero because the slope is inverted below: age 0.5 gives about 1.70 and a
    // reciprocal near 0.588.
    const float nL = left.age * ampCrossoverSlopePerAge;
    const float nR = right.age * ampCrossoverSlopePerAge;
    vL = left.step (uL, nL, 1.0f / nL);
    vR = right.step (uR, nR, 1.0f / nR);
}

} // namespace torvell
