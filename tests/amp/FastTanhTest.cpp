/*
 * Checks the tabled tanh and the curve reader: the table's rows, the error and oddness of
 * fastTanh, and what the functions do at and beyond their ends, infinities and NaN included. The
 * two tanh forms must agree on the saturation cases but part on NaN, which fastTanh passes on and
 * fastTanhOfFinite turns into a saturated value.
 */
#include "amp/FastTanh.h"
#include "LookupCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvell::test
{
namespace
{

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST (TanhTable, HoldsTanhAndTheStepsBetweenEntries)
{
    for (int i = 0; i < tanhTableSize; ++i)
    {
        EXPECT_NEAR (TanhTable[i][0], std::tanh (0.012 * i), 6.0e-8) << "entry " << i;
        // The last row's step is zero, so interpolating from it holds the end value without
        // needing a row beyond.
        const float step = i + 1 < tanhTableSize ? TanhTable[i + 1][0] - TanhTable[i][0] : 0.0f;
        EXPECT_EQ (TanhTable[i][1], step) << "entry " << i;
    }
    EXPECT_EQ (TanhTable[tanhTableSize - 1][0], 0.9999877f);
}

TEST (FastTanh, FollowsTanhAndIsOdd)
{
    double worst = 0.0;
    // Running to 7 also covers the held part: there the held value is about 1.06e-5 below tanh(7),
    // still inside the limit.
    for (int i = 0; i <= 700000; ++i)
    {
        const float x = static_cast<float> (i) * 1.0e-5f;
        const float y = fastTanh (x);
        worst = std::max (worst, std::fabs (y - std::tanh (double (x))));
        ASSERT_EQ (fastTanh (-x), -y) << "x " << x;
    }
    // Linear interpolation on a 0.012 grid is off by at most 0.012^2 / 8 * max|tanh''|.
    EXPECT_LT (worst, 1.5e-5);
}

TEST (FastTanh, SaturatesAtSixAndPassesNaN)
{
    const struct
    {
        float x;
        float y;
    } cases[] = { { 6.0f, 0.9999877f }, { -6.0f, -0.9999877f }, { 1.0e30f, 0.9999877f },
                  { inf, 0.9999877f },   { -inf, -0.9999877f },  { std::nextafter (6.0f, 0.0f), 0.9999877f } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (fastTanh (c.x), c.y, 1.0e-7f) << "x " << c.x;
        EXPECT_EQ (fastTanhOfFinite (c.x), fastTanh (c.x)) << "x " << c.x;
    }
    EXPECT_TRUE (std::isnan (fastTanh (nan)));
    // The form without the NaN test must still never turn a NaN into a table index.
    EXPECT_EQ (std::fabs (fastTanhOfFinite (nan)), 0.9999877f);
}

TEST (LookupCurve, InterpolatesAndHoldsItsEnds)
{
    // Read with low end -2 and step 1, so x = 0.75 is position 2.75 and gives 4 + 0.75 * 5 = 7.75.
    // These sums are exact in binary, which is why equality can be asked.
    const float table[] = { 0.0f, 1.0f, 4.0f, 9.0f };
    const struct
    {
        float x;
        float y;
    } cases[] = { { -7.0f, 0.0f }, { -2.0f, 0.0f }, { -1.0f, 1.0f }, { -0.5f, 2.5f }, { 0.75f, 7.75f },
                  { 1.0f, 9.0f },  { 50.0f, 9.0f }, { -inf, 0.0f },  { inf, 9.0f },   { nan, 0.0f } };
    for (const auto& c : cases)
        EXPECT_EQ (lookupCurve (c.x, -2.0f, 1.0f, table, 4), c.y) << "x " << c.x;
}

} // namespace
} // namespace torvell::test
