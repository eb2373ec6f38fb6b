#include "AmpReference.h"
#include "amp/AmpCurves.h"
#include "amp/AmpModel.h"
#include "amp/CouplingPass.h"
#include "amp/FastTanh.h"
#include "amp/PushPullCrossover.h"
#include "amp/TableRows.h"
#include "LaneWidthKernels.h"
#include "LookupCurve.h"
#include "OnEachPath.h"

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
    while (x.size() % 8 != 0)
        x.push_back (0.0f);
    return x;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// Four lanes at a time against one float at a time, bit for bit. (The eight-lane forms are
// compiled only in the AVX2 kernels; they are held to four lanes built there, below.)
template <class LanesForm, class FloatForm>
void expectLanesMatchFloats (const LanesForm& lanes, const FloatForm& single, const char* what)
{
    const std::vector<float> x = sweep();
    for (size_t i = 0; i < x.size(); i += 4)
    {
        const Float4 y = lanes (lanesAt (x.data() + i));
        for (size_t k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (y[k], single (x[i + k]))) << what << " at x " << x[i + k] << ": " << y[k];
    }
}

TEST (Lanes, StatelessPartsGiveWhatTheFloatFormGives)
{
    AmpModel model;
    model.prepare (192000.0);
    const float n = 0.55f * ampCrossoverSlopePerAge;
    const float invN = 1.0f / n;
    const float shift = 0.04f;

    const auto tanh = [] (auto x) { return fastTanhOfFinite (x); };
    expectLanesMatchFloats (tanh, tanh, "tanh");
    for (const KneeShaper* shaper : { &model.interstageShaper, &model.outputShaper })
    {
        const auto shape = [shaper] (auto x) { return shaper->shape (x); };
        expectLanesMatchFloats (shape, shape, "knee shaper");
    }
    const auto power = [&] (auto j) { return model.powerStage (j, j * 0.0f + shift, j * 0.0f + n, j * 0.0f + invN); };
    expectLanesMatchFloats (power, power, "crossover and power curve");
}

// The sloped curves read the plain tables: their lanes give what their float form gives, bit for
// bit, and the float form gives the double-precision reading to within the rounding of a position.
// Near zero the reading stays proportional to the argument down to the smallest ones: a position
// counted from the table's first row would round a small argument to the spacing of the floats
// near the grid's end (1.2e-7 for an end at -1) and read a staircase, which a signal settling
// towards zero turns into a train of pulses at the output.
TEST (Lanes, CurvesReadAsThePlainTables)
{
    const struct
    {
        const char* name;
        const SlopedCurve<ampCurvePoints>& sloped;
        const float* plain;
        float low;
        float step;
        double high;
    } curves[] = { { "preamplifier", preampCurve, PreampCurve, preampCurveLow, preampCurveStep, 1.0 },
                   { "power", powerCurve, PowerCurve, powerCurveLow, powerCurveStep, 0.15 } };
    for (const auto& c : curves)
    {
        const auto read = [&] (auto x) { return c.sloped.at (x, c.low, c.step); };
        expectLanesMatchFloats (read, read, c.name);
        // Scaled into the power curve's narrower range as well.
        const auto readNarrow = [&] (auto x) { return c.sloped.at (x * 0.02f, c.low, c.step); };
        expectLanesMatchFloats (readNarrow, readNarrow, c.name);

        for (float x : sweep())
        {
            if (std::isnan (x))
                continue;
            for (float v : { x, x * 0.02f })
                ASSERT_NEAR (read (v), ReferenceAmp::curve (v, c.low, c.high, c.plain), 2.5e-7) << c.name << " at " << v;
        }
        EXPECT_EQ (read (std::numeric_limits<float>::quiet_NaN()), c.plain[0]) << c.name;

        // Within a step of zero the plain reading is the argument times the slope of the cell it
        // falls in; at the smallest arguments the reading may take the neighbouring cell's slope,
        // which differs by the curvature over one step (0.13 % on the preamplifier curve).
        const int zeroRow = ampCurvePoints / 2;
        ASSERT_EQ (c.plain[zeroRow], 0.0f) << c.name;
        for (double m = 1.0e-30; m < 0.5 * c.step; m *= 1.7)
            for (float x : { static_cast<float> (m), static_cast<float> (-m) })
            {
                const double cellSlope = (x > 0.0f ? c.plain[zeroRow + 1] : -c.plain[zeroRow - 1]) / double (c.step);
                const double expected = x * cellSlope;
                ASSERT_NEAR (read (x), expected, 2.0e-3 * std::fabs (expected)) << c.name << " at " << x;
            }
    }
}

// The coupling pass reads the preamplifier curve (input lanes) and the interstage clipper (interstage
// lanes) with one row read: each lane must give what its own stage gives, over and beyond the
// stages' ranges.
TEST (Lanes, CouplingLanesGiveThePreampCurveAndTheClipper)
{
    AmpModel model;
    model.prepare (192000.0);
    const KneeShaper& shaper = model.interstageShaper;
    std::vector<float> x;
    for (float v : sweep())
        if (std::isfinite (v))
            x.push_back (v);
    for (size_t i = 0; i + 1 < x.size(); i += 2)
    {
        // The input lanes see the input stage's clamped signal, the interstage lanes anything finite.
        const float a = clampTo (x[i], -ampInputLimit, ampInputLimit);
        const float b = clampTo (x[i + 1], -ampInputLimit, ampInputLimit);
        const Float4 y = preampCurveOrClipper (Float4 { a, b, x[i], x[i + 1] }, shaper);
        const float expected[] = { preampCurve.at (a, preampCurveLow, preampCurveStep),
                                   preampCurve.at (b, preampCurveLow, preampCurveStep), shaper.shape (x[i]),
                                   shaper.shape (x[i + 1]) };
        for (int k = 0; k < 4; ++k)
            ASSERT_TRUE (sameBits (y[k], expected[k])) << "lane " << k << " at " << x[i] << ", " << x[i + 1];
    }
}

// On the paths with AVX2 the engine runs the output stage eight lanes wide, where fused
// multiply-adds keep it from matching the plain float form; there every stateless part must match
// four lanes built the same way, over and beyond the parts' ranges.
using EightLanes = OnEachPath;

TEST_P (EightLanes, GiveWhatFourGive)
{
    const LaneWidthKernels& kernels = kernelsFor<LaneWidthKernels> (GetParam());
    AmpModel model;
    model.prepare (192000.0);
    const std::vector<float> x = sweep();
    std::vector<float> narrow;
    for (float v : x)
        narrow.push_back (v * 0.02f);
    const float n = 0.55f * ampCrossoverSlopePerAge;
    const struct
    {
        LanePart part;
        const char* what;
        float shift;
        const std::vector<float>& x;
    } cases[] = {
        { LanePart::tanh, "tanh", 0.0f, x },
        { LanePart::interstageShaper, "interstage shaper", 0.0f, x },
        { LanePart::outputShaper, "output shaper", 0.0f, x },
        { LanePart::crossoverAndPowerCurve, "crossover and power curve", 0.0f, x },
        { LanePart::crossoverAndPowerCurve, "crossover and power curve, shifted", 0.04f, x },
        { LanePart::crossoverAndPowerCurve, "crossover and power curve, cut off", 0.3f, x },
        { LanePart::preamplifierCurve, "preamplifier curve", 0.0f, x },
        { LanePart::preamplifierCurve, "preamplifier curve, narrow", 0.0f, narrow },
        { LanePart::powerStageCurve, "power curve", 0.0f, x },
        { LanePart::powerStageCurve, "power curve, narrow", 0.0f, narrow },
    };
    std::vector<float> four (x.size());
    std::vector<float> eight (x.size());
    for (const auto& c : cases)
    {
        kernels.inBothWidths (c.part, model, c.shift, n, 1.0f / n, c.x.data(), c.x.size(), four.data(), eight.data());
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE (sameBits (four[i], eight[i]))
                << c.what << " at x " << c.x[i] << ": " << four[i] << " against " << eight[i];
    }
}

INSTANTIATE_TEST_SUITE_P (PathsWithAvx2, EightLanes, ::testing::Values (InstructionSet::avx2Fma, InstructionSet::avx512),
                          pathNameOf);

} // namespace
} // namespace torvell::test
