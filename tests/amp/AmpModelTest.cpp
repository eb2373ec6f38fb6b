#include "AmpReference.h"
#include "AmpStageFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace torvell::test
{
namespace
{

constexpr double modelRate = 192000.0;

// A model-rate test signal that walks through every region of the model: quiet, the knees,
// hard clipping, a long loud stretch that charges the bias shift, and a deep negative swing
// that moves the input coupling's corner.
std::vector<float> workout (double scale)
{
    std::vector<float> s;
    const double levels[] = { 0.0005, 0.004, 0.03, 0.3, 3.0, 0.01 };
    for (double level : levels)
    {
        const auto part = sine (level * scale, 997.0, modelRate, 12000);
        s.insert (s.end(), part.begin(), part.end());
    }
    for (int i = 0; i < 4000; ++i)
        s.push_back (static_cast<float> (-12.0 * scale));
    const auto tail = sine (0.02 * scale, 3100.0, modelRate, 12000);
    s.insert (s.end(), tail.begin(), tail.end());
    return s;
}

struct ReferenceCase
{
    const char* name;
    double ageL;
    double ageR;
    double scaleR;    // the right channel gets a different signal to expose any crosstalk
};

class StepPairAgainstReference : public ::testing::TestWithParam<ReferenceCase>
{
};

// Loads a model channel's states into the reference, so each step is compared from the same
// starting point: single-precision rounding cannot then build up along the slow poles.
// The model's high-passes keep their previous input and output; the reference's transposed form
// keeps what the two leave for the next step.
double transposedState (const ReferenceAmp::HighPass& f, float previousInput, float previousOutput)
{
    return -f.b0 * previousInput - f.a1 * previousOutput;
}

void syncStates (const AmpModel& m, ReferenceAmp& ref)
{
    ref.input.state = m.inputCouplingState;
    ref.hp1.state = transposedState (ref.hp1, m.hp1Input, m.hp1State);
    ref.interstage.state = m.interstageState;
    ref.hp2.state = transposedState (ref.hp2, m.hp2Input, m.hp2State);
    ref.envState = m.biasEnvState;
    ref.hp3.state = transposedState (ref.hp3, m.hp3Input, m.hp3State);
}

// Largest departure of the model's output and new states from the reference's, for one step.
double stepError (const AmpModel& m, const ReferenceAmp& ref, float v, double refV)
{
    const double pairs[][2] = { { v, refV },
                                { m.inputCouplingState, ref.input.state },
                                { transposedState (ref.hp1, m.hp1Input, m.hp1State), ref.hp1.state },
                                { m.interstageState, ref.interstage.state },
                                { transposedState (ref.hp2, m.hp2Input, m.hp2State), ref.hp2.state },
                                { m.biasEnvState, ref.envState },
                                { transposedState (ref.hp3, m.hp3Input, m.hp3State), ref.hp3.state } };
    double worst = 0.0;
    for (const auto& p : pairs)
        worst = std::max (worst, std::fabs (p[0] - p[1]) / (1.0 + std::fabs (p[1])));
    return worst;
}

TEST_P (StepPairAgainstReference, FollowsTheDoublePrecisionEquations)
{
    const ReferenceCase& c = GetParam();
    auto left = std::make_unique<AmpModel>();
    auto right = std::make_unique<AmpModel>();
    left->prepare (modelRate);
    right->prepare (modelRate);
    left->age = static_cast<float> (c.ageL);
    right->age = static_cast<float> (c.ageR);
    ReferenceAmp refL (modelRate), refR (modelRate);
    refL.age = c.ageL;
    refR.age = c.ageR;

    const auto inL = workout (1.0);
    const auto inR = workout (c.scaleR);
    double worst = 0.0;
    for (size_t i = 0; i < inL.size(); ++i)
    {
        syncStates (*left, refL);
        syncStates (*right, refR);
        float vL = 0.0f, vR = 0.0f;
        AmpModel::stepPair (*left, *right, inL[i], inR[i], vL, vR);
        const double refVL = refL.step (inL[i]);
        const double refVR = refR.step (inR[i]);
        worst = std::max ({ worst, stepError (*left, refL, vL, refVL), stepError (*right, refR, vR, refVR) });
    }
    // The output's share comes from rounding the curve positions, amplified by the stages after.
    EXPECT_LT (worst, 3.0e-4);
}

INSTANTIATE_TEST_SUITE_P (Ages, StepPairAgainstReference,
                          ::testing::Values (ReferenceCase { "new", 1.0, 1.0, -0.7 },
                                             ReferenceCase { "worn", 0.1, 0.45, 1.3 }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (AmpModel, SilenceGivesExactZeroFromTheFirstSampleAndAfterReset)
{
    AmpStagePair amp;
    auto check = [&] (const char* when)
    {
        for (int i = 0; i < 4800; ++i)
        {
            float l = 0.0f, r = 0.0f;
            amp.run (l, r, true, true, 1.0f);
            ASSERT_EQ (l, 0.0f) << when << ", sample " << i;
            ASSERT_EQ (r, 0.0f) << when << ", sample " << i;
        }
    };
    check ("fresh");

    std::vector<float> outL, outR;
    amp.runSignal (sine (0.8, 220.0, 48000.0, 9600), outL, outR, true);
    amp.leftModel->reset();
    amp.rightModel->reset();
    check ("after reset");
}

TEST (AmpModel, ChannelsDoNotShareState)
{
    // The left output must not depend on what the right channel is given.
    auto a = std::make_unique<AmpStagePair>();
    auto b = std::make_unique<AmpStagePair>();
    const auto in = sine (0.05, 440.0, 48000.0, 9600);
    const auto other = sine (0.9, 1234.0, 48000.0, 9600);
    for (size_t i = 0; i < in.size(); ++i)
    {
        float la = in[i], ra = in[i];
        float lb = in[i], rb = other[i];
        a->run (la, ra);
        b->run (lb, rb);
        ASSERT_EQ (la, lb) << "sample " << i;
    }
}

// A loud sine with bursts of the given values in its middle, then silence, then a quiet probe.
struct Interruption
{
    std::vector<float> signal;
    size_t silenceEnd;
};

Interruption interrupted (std::initializer_list<float> burst)
{
    Interruption x;
    x.signal = sine (0.5, 330.0, 48000.0, 4800);
    for (int rep = 0; rep < 50; ++rep)
        x.signal.insert (x.signal.end(), burst);
    const auto more = sine (0.5, 330.0, 48000.0, 4800);
    x.signal.insert (x.signal.end(), more.begin(), more.end());
    x.silenceEnd = x.signal.size() + 96000;
    x.signal.resize (x.silenceEnd, 0.0f);
    const auto probe = sine (0.01, 1000.0, 48000.0, 24000);
    x.signal.insert (x.signal.end(), probe.begin(), probe.end());
    return x;
}

TEST (AmpModel, NonFiniteInputPlaysAsSilenceAndLeavesNoTrace)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Interruption in = interrupted ({ nan, inf, -inf, -nan, 0.3f, nan });

    std::vector<float> freshL, freshR;
    AmpStagePair().runSignal (sine (0.01, 1000.0, 48000.0, 24000), freshL, freshR);
    const float freshPeak = peak (freshL, 12000);

    for (bool stereoDrive : { false, true })
    {
        AmpStagePair amp;
        std::vector<float> outL, outR;
        amp.runSignal (in.signal, outL, outR, stereoDrive);
        for (const auto* out : { &outL, &outR })
        {
            for (size_t i = 0; i < out->size(); ++i)
                ASSERT_TRUE (std::isfinite ((*out)[i])) << "sample " << i;
            const std::vector<float> silent (out->begin() + long (in.silenceEnd - 4800),
                                             out->begin() + long (in.silenceEnd));
            EXPECT_LT (peak (silent, 0), 1.0e-4f);
            EXPECT_NEAR (peak (*out, in.silenceEnd + 12000), freshPeak, 0.02f * freshPeak);
        }
    }
}

TEST (AmpModel, HugeFiniteInputStaysBounded)
{
    // Values near the float limit would overflow the filter sums; they are held to a finite
    // level, so the output stays near the output clipper's range (0.23 after the stage's scale,
    // plus the decimators' ringing on hard-clipped edges) throughout.
    const Interruption in = interrupted ({ FLT_MAX, -FLT_MAX, 1.0e30f, -1.0e30f, FLT_MAX });
    AmpStagePair amp;
    std::vector<float> outL, outR;
    amp.runSignal (in.signal, outL, outR, true);
    for (const auto* out : { &outL, &outR })
        for (size_t i = 0; i < out->size(); ++i)
            ASSERT_LE (std::fabs ((*out)[i]), 0.3f) << "sample " << i;
}

} // namespace
} // namespace torvell::test
