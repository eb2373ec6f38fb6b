#include "amp/AmpCurves.h"
#include "LookupCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace torvell::test
{
namespace
{

struct Row
{
    float x;
    float y;
};

// The measured rows, printed to six decimals: a read may miss by half the last digit plus the
// float rounding of the table.
constexpr float rowTolerance = 6.0e-7f;

float readPreamp (float x) { return lookupCurve (x, preampCurveLow, preampCurveStep, PreampCurve, ampCurvePoints); }
float readPower (float x) { return lookupCurve (x, powerCurveLow, powerCurveStep, PowerCurve, ampCurvePoints); }

float largestRise (const float* table)
{
    float rise = -1.0f;
    for (int i = 0; i + 1 < ampCurvePoints; ++i)
        rise = std::max (rise, table[i + 1] - table[i]);
    return rise;
}

TEST (PreampCurve, PassesThroughTheMeasuredRows)
{
    const Row rows[] = { { -1.0f, 0.508625f },  { -0.5f, 0.508626f },   { -0.3f, 0.508587f },  { -0.25f, 0.508262f },
                         { -0.2f, 0.504824f },  { -0.15f, 0.481959f },  { -0.1f, 0.402242f },  { -0.075f, 0.330145f },
                         { -0.05f, 0.237380f }, { -0.025f, 0.126089f }, { 0.0f, 0.0f },        { 0.025f, -0.137089f },
                         { 0.05f, -0.282720f }, { 0.075f, -0.441848f }, { 0.1f, -0.597235f },  { 0.15f, -0.788337f },
                         { 0.2f, -0.866315f },  { 0.25f, -0.914522f },  { 0.3f, -0.950572f },  { 0.4f, -1.001581f },
                         { 0.5f, -1.038083f },  { 0.6f, -1.066369f },   { 0.7f, -1.089485f },  { 0.8f, -1.109184f },
                         { 0.9f, -1.126137f },  { 1.0f, -1.141173f } };
    for (const Row& r : rows)
        EXPECT_NEAR (readPreamp (r.x), r.y, rowTolerance) << "x " << r.x;
}

TEST (PreampCurve, ShapeAsVoiced)
{
    EXPECT_EQ (PreampCurve[0], 0.508625f);
    EXPECT_EQ (PreampCurve[ampCurvePoints / 2], 0.0f);
    EXPECT_EQ (PreampCurve[ampCurvePoints - 1], -1.141173f);
    EXPECT_LE (largestRise (PreampCurve), 1.0e-5f);

    // Flat below about -0.3: no further from 0.508625 than the -0.3 row itself.
    for (int i = 0; preampCurveLow + float (i) * preampCurveStep <= -0.3f; ++i)
        ASSERT_NEAR (PreampCurve[i], 0.508625f, 4.0e-5f) << "entry " << i;

    const float slope = (readPreamp (1.0e-3f) - readPreamp (-1.0e-3f)) / 2.0e-3f;
    EXPECT_NEAR (slope, -5.30f, 0.1f);
}

TEST (PowerCurve, PassesThroughTheMeasuredRowsOnBothSides)
{
    const Row rows[] = { { 0.0f, 0.0f },         { 0.01f, -0.101609f }, { 0.02f, -0.203225f }, { 0.03f, -0.295726f },
                         { 0.04f, -0.377747f },  { 0.05f, -0.447786f }, { 0.06f, -0.505109f }, { 0.07f, -0.547458f },
                         { 0.08f, -0.565698f },  { 0.09f, -0.573349f }, { 0.1f, -0.577856f },  { 0.125f, -0.583402f },
                         { 0.15f, -0.585917f } };
    for (const Row& r : rows)
    {
        EXPECT_NEAR (readPower (r.x), r.y, rowTolerance) << "x " << r.x;
        if (r.x < 0.15f)
        {
            EXPECT_NEAR (readPower (-r.x), -r.y, rowTolerance) << "x " << -r.x;
        }
    }
    EXPECT_NEAR (readPower (-0.15f), 0.585897f, rowTolerance);
}

TEST (PowerCurve, ShapeAsVoiced)
{
    const int centre = ampCurvePoints / 2;
    EXPECT_EQ (PowerCurve[0], 0.585897f);
    EXPECT_EQ (PowerCurve[centre], 0.0f);
    EXPECT_EQ (PowerCurve[ampCurvePoints - 1], -0.585917f);
    EXPECT_LE (largestRise (PowerCurve), 2.0e-5f);

    // Odd about the centre; exactly so except in the last stretch, where the measured negative
    // end sits 2e-5 inside the mirrored positive one.
    for (int k = 0; k <= centre; ++k)
    {
        const float sum = PowerCurve[centre + k] + PowerCurve[centre - k];
        ASSERT_LE (std::fabs (sum), 2.0e-5f) << "offset " << k;
        if (float (k) * powerCurveStep < 0.125f)
        {
            ASSERT_EQ (sum, 0.0f) << "offset " << k;
        }
    }

    // The measured rows fix the slope near zero: both 0.01 and 0.02 read a secant of -10.16.
    const float slope = (readPower (1.0e-4f) - readPower (-1.0e-4f)) / 2.0e-4f;
    EXPECT_NEAR (slope, -10.29f, 0.2f);
}

} // namespace
} // namespace torvell::test
