#include "amp/AmpCurves.h"
#include "amp/AmpModel.h"
#include "amp/FastTanh.h"
#include "amp/Lanes.h"
#include "LookupCurve.h"
#include "amp/PushPullCrossover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace torvell::test
{
namespace
{

// Arguments across and beyond every range the stateless parts see, with the special values.
std::vector<float> sweep()
{
    std::vector<float> x;
    for (int i = -40000; i <= 40000; ++i)
        x.push_back (static_cast<float> (i) * 2.0e-4f);
    for (float s : { 0.1f, 0.15f, 0.3f, 1.0f, 6.0f })
        for (float v : { s, -s, std::nextafter (s, 0.0f), -std::nextafter (s, 0.0f), std::nextafter (s, 10.0f) })
            x.push_back (v);
    for (float v : { -0.0f, 1.0e30f, -1.0e30f, std::numeric_limits<float>::infinity(),
                     -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        x.push_back (v);
    while (x.size() % 4 != 0)
        x.push_back (0.0f);
    return x;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Four lanes at a time against one float at a time, bit for bit.
void expectLanesMatchFloats (const std::function<FloatLanes (FloatLanes)>& lanes,
                             const std::function<float (float)>& single, const char* what)
{
    const std::vector<float> x = sweep();
    for (size_t i = 0; i < x.size(); i += 4)
    {
        const FloatLanes y = lanes (lanesAt (x.data() + i));
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (y[k], single (x[i + static_cast<size_t> (k)])))
                << what << " at x " << x[i + static_cast<size_t> (k)] << ": " << y[k];
    }
}

TEST (Lanes, StatelessPartsGiveWhatTheFloatFormGives)
{
    AmpModel model;
    model.prepare (192000.0);
    const float n = 0.55f * ampCrossoverSlopePerAge;
    const float invN = 1.0f / n;
    const float shift = 0.04f;

    expectLanesMatchFloats ([] (FloatLanes x) { return fastTanhOfFinite (x); },
                            [] (float x) { return fastTanhOfFinite (x); }, "tanh");
    for (const KneeShaper* shaper : { &model.interstageShaper, &model.outputShaper })
        expectLanesMatchFloats ([shaper] (FloatLanes x) { return shaper->shape (x); },
                                [shaper] (float x) { return shaper->shape (x); }, "knee shaper");
    expectLanesMatchFloats (
        [&] (FloatLanes j) { return model.powerStage (j, FloatLanes {} + shift, FloatLanes {} + n, FloatLanes {} + invN); },
        [&] (float j) { return model.powerStage (j, shift, n, invN); }, "crossover and power curve");
}

TEST (Lanes, CurvesReadAsThePlainTables)
{
    const struct
    {
        const SlopedCurve<ampCurvePoints>& sloped;
        const float* plain;
        float low;
        float step;
    } curves[] = { { preampCurve, PreampCurve, preampCurveLow, preampCurveStep },
                   { powerCurve, PowerCurve, powerCurveLow, powerCurveStep } };
    for (const auto& c : curves)
    {
        expectLanesMatchFloats ([&] (FloatLanes x) { return c.sloped.at (x, c.low, c.step); },
                                [&] (float x) { return lookupCurve (x, c.low, c.step, c.plain, ampCurvePoints); },
                                "curve");
        // Scaled into the power curve's narrower range as well.
        expectLanesMatchFloats ([&] (FloatLanes x) { return c.sloped.at (x * 0.02f, c.low, c.step); },
                                [&] (float x) { return lookupCurve (x * 0.02f, c.low, c.step, c.plain, ampCurvePoints); },
                                "curve, narrow");
    }
}

} // namespace
} // namespace torvell::test
