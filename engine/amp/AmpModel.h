#pragma once

#include "amp/AmpConstants.h"
#include "amp/AmpCurves.h"
#include "amp/AmpModelKernels.h"
#include "amp/BiasShift.h"
#include "amp/DetectorCoupling.h"
#include "amp/FirstOrderHighPass.h"
#include "amp/KneeShaper.h"
#include "amp/PushPullCrossover.h"
#include "oversampling/Oversampler4x.h"

#include <algorithm>

namespace torvell
{

// One channel of the valve amplifier, run at 4x the host rate: input coupling, preamplifier
// curve, interstage coupling and clipper, push-pull output stage with bias shift and crossover,
// power curve and output clipper. Both channels always step together, in lockstep.
struct AmpModel
{
    double fs4 = 4.0;
    float age = 1.0f;    // output-stage age, 0.1 .. 1, written every host sample

    float inputCouplingState = 0.0f;
    float hp1State = 0.0f;
    float interstageState = 0.0f;
    float hp2State = 0.0f;
    float biasEnvState = 0.0f;
    float hp3State = 0.0f;
    // The high-passes' previous inputs; their states above hold their previous outputs.
    float hp1Input = 0.0f;
    float hp2Input = 0.0f;
    float hp3Input = 0.0f;

    KneeShaper interstageShaper { 0.5466103f, 0.015173987f, 0.10580671f, 60.309025f, 22.092897f, -0.462865f };
    KneeShaper outputShaper { 0.51789117f, 0.28978568f, 8.648363f, 2.3056812f, 0.031532954f, 33.336773f };

    FirstOrderHighPass highPass1;
    FirstOrderHighPass highPass2;
    FirstOrderHighPass highPass3;
    BiasShift biasShift;

    DetectorCoupling inputCoupling;
    DetectorCoupling interstageCoupling;

    Oversampler4x oversampler;

    // The model loop for the processor's instruction set, chosen by prepare.
    decltype (AmpModelKernels::run) modelRun = kernelsFor<AmpModelKernels> (InstructionSet::baseline).run;

    // Computes every coefficient for the model rate and clears all signal memory.
    void prepare (double modelRate);

    // Clears the six states and the oversamplers' delay lines; coefficients and age stay.
    void reset();

    // One model-rate sample of both channels.
    static void stepPair (AmpModel& left, AmpModel& right, float uL, float uR, float& vL, float& vR);

    // One model-rate sample; n is the age-scaled crossover slope and invN its reciprocal, fixed
    // for a host sample. Inline: the model loops run it four times per host sample and channel.
    float step (float u, float n, float invN) { return outputStage (interstageStage (preampStage (u)), n, invN); }

    // The step's three parts. Each feeds back only on itself, so a loop over many samples can run
    // them as passes of their own, each pass a short chain of dependent operations.
    // Input coupling, preamplifier curve and the high-pass after it.
    inline float preampStage (float u);
    // Interstage coupling, its clipper and the high-pass into the output valves.
    inline float interstageStage (float r);
    // Bias shift, push-pull crossover, power curve, output transformer and output clipper.
    inline float outputStage (float j, float n, float invN);

    // The output stage's parts. Only the bias envelope and the transformer's high-pass keep state;
    // the crossover with the power curve and the output clipper are plain functions of their
    // input, so a loop over many samples can run them as passes without any chain between samples,
    // four samples at a time.
    float biasStage (float j) { return biasStage (j, biasEnvState); }
    template <class F>
    TORVELL_FORCE_INLINE inline F powerStage (F j, F shift, F n, F invN) const
    {
        return powerCurve.at (pushPullCrossover (j, shift, n, invN), powerCurveLow, powerCurveStep);
    }
    float transformerStage (float w) { return transformerStage (w, hp3Input, hp3State); }

    // The two chains with their state held by the caller, which keeps it in a register across a loop.
    float biasStage (float j, float& envelope) const { return biasShift.process (j, envelope); }
    float transformerStage (float w, float& input, float& state) const
    {
        return transformerLimit (highPass3.process (w, input, state));
    }
    // The transformer's output bound, apart from its high-pass so that loops can apply it in lanes,
    // with no branch: the high-pass overshoots it at every hard-clipped edge.
    template <class F>
    TORVELL_FORCE_INLINE inline static F transformerLimit (F o)
    {
        return clampTo (o, -ampOutputLimit, ampOutputLimit);
    }
};

inline float AmpModel::preampStage (float u)
{
    float y = inputCoupling.process (u, inputCouplingState);
    y = std::clamp (y, -ampInputLimit, ampInputLimit);
    const float p = preampCurve.at (y, preampCurveLow, preampCurveStep);
    return highPass1.process (p, hp1Input, hp1State);
}

inline float AmpModel::interstageStage (float r)
{
    float t = interstageCoupling.process (r, interstageState);
    t = std::clamp (t, -ampInterstageLimit, ampInterstageLimit);
    const float q = interstageShaper.shape (t);
    return highPass2.process (q, hp2Input, hp2State);
}

inline float AmpModel::outputStage (float j, float n, float invN)
{
    const float shift = biasStage (j);
    const float w = powerStage (j, shift, n, invN);
    return outputShaper.shape (transformerStage (w));
}

} // namespace torvell
