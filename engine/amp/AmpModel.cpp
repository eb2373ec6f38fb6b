#include "amp/AmpModel.h"

#include "amp/AmpConstants.h"
#include "amp/AmpCurves.h"
#include "amp/LookupCurve.h"
#include "amp/PushPullCrossover.h"

#include <algorithm>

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
    inputCoupling.design (ampInputCornerAHz, ampInputCornerBHz, ampInputDetectorGain, ampInputDetectorOffset, g);
    interstageCoupling.design (ampInterstageCornerAHz, ampInterstageCornerBHz, ampInterstageDetectorGain,
                               ampInterstageDetectorOffset, g);
    interstageShaper.prepare();
    outputShaper.prepare();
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
    oversampler.reset();
}

inline float AmpModel::step (float u, float n, float invN)
{
    float y = inputCoupling.process (u, inputCouplingState);
    y = std::clamp (y, -ampInputLimit, ampInputLimit);
    const float p = lookupCurve (y, preampCurveLow, preampCurveStep, PreampCurve, ampCurvePoints);
    const float r = highPass1.process (p, hp1State);

    float t = interstageCoupling.process (r, interstageState);
    t = std::clamp (t, -ampInterstageLimit, ampInterstageLimit);
    const float q = interstageShaper.shape (t);
    const float j = highPass2.process (q, hp2State);

    const float shift = biasShift.process (j, biasEnvState);
    const float c = pushPullCrossover (j, shift, n, invN);

    const float w = lookupCurve (c, powerCurveLow, powerCurveStep, PowerCurve, ampCurvePoints);
    const float o = std::clamp (highPass3.process (w, hp3State), -ampOutputLimit, ampOutputLimit);
    return outputShaper.shape (o);
}

void AmpModel::stepPair (AmpModel& left, AmpModel& right, float uL, float uR, float& vL, float& vR)
{
    const float nL = left.age * ampCrossoverSlopePerAge;
    const float nR = right.age * ampCrossoverSlopePerAge;
    vL = left.step (uL, nL, 1.0f / nL);
    vR = right.step (uR, nR, 1.0f / nR);
}

void AmpModel::processPair (AmpModel& left, AmpModel& right, float xL, float xR, float& yL, float& yR)
{
    float upL[4], upR[4], outL[4], outR[4];
    left.oversampler.upsample (xL, upL);
    right.oversampler.upsample (xR, upR);
    // The ages only change between host samples, so the crossover's division happens once here.
    const float nL = left.age * ampCrossoverSlopePerAge;
    const float nR = right.age * ampCrossoverSlopePerAge;
    const float invL = 1.0f / nL;
    const float invR = 1.0f / nR;
    for (int k = 0; k < 4; ++k)
    {
        outL[k] = left.step (upL[k], nL, invL);
        outR[k] = right.step (upR[k], nR, invR);
    }
    yL = left.oversampler.downsample (outL);
    yR = right.oversampler.downsample (outR);
}

} // namespace torvell
