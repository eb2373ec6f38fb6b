/*
 * Holds the two stored impulse responses, one per side, to measured properties: decay, peak,
 * energy, sign pattern and low correlation. The fixture picks one response by its parameter and
 * the per-side tests read it without changing it; a last test compares both sides. The sums run in
 * double through two shared helpers, one for energy over a range and one for correlation at a lag.
 */
#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace torvell::test
{
namespace
{

constexpr int length = resources::spatialResponseLength;

// The nominal envelope: 1.0 at the start, falling 6.7 dB per 1000 samples.
double envelope (int n) { return std::pow (10.0, -6.7 * n / 20000.0); }

double energy (const float* h, int from, int to)
{
    double e = 0.0;
    for (int n = from; n < to; ++n)
        e += static_cast<double> (h[n]) * h[n];
    return e;
}

// The divisor is the full energy at every lag, though the overlap shrinks, so a response against
// itself gives 1 at lag 0. lag must not be negative, or b would be read before its start.
double crossCorrelation (const float* a, const float* b, int lag)
{
    double sum = 0.0;
    for (int n = 0; n + lag < length; ++n)
        sum += static_cast<double> (a[n]) * b[n + lag];
    return sum / std::sqrt (energy (a, 0, length) * energy (b, 0, length));
}

class SpatialResponseTest : public ::testing::TestWithParam<int>
{
protected:
    const float* h = spatialResponse (GetParam());
};

TEST_P (SpatialResponseTest, MagnitudesStayWithinTenPercentOfTheDecayEnvelope)
{
    for (int n = 0; n < length; ++n)
    {
        ASSERT_TRUE (std::isfinite (h[n]));
        const double ratio = std::fabs (h[n]) / envelope (n);
        ASSERT_GT (ratio, 0.89) << "sample " << n;
        ASSERT_LT (ratio, 1.11) << "sample " << n;
    }
}

TEST_P (SpatialResponseTest, DecaysSmoothlyAtSixPointSevenDecibelsPerThousandSamples)
{
    // Least-squares line through the level of 250-sample windows; every window sits on it.
    constexpr int window = 250;
    std::vector<double> x, level;
    for (int start = 0; start < length; start += window)
    {
        // The window at 0 covers samples 0 to 249, so its level belongs to the centre, 124.5. Each
        // window is read in full, which needs length to be a multiple of 250.
        x.push_back (start + (window - 1) / 2.0);
        level.push_back (10.0 * std::log10 (energy (h, start, start + window) / window));
    }
    const double count = static_cast<double> (x.size());
    double mx = 0.0, my = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        mx += x[i] / count, my += level[i] / count;
    double sxy = 0.0, sxx = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        sxy += (x[i] - mx) * (level[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
    const double slope = sxy / sxx;
    const double start = my - slope * mx;

    EXPECT_NEAR (slope * 1000.0, -6.7, 0.1) << "dB per 1000 samples";
    EXPECT_NEAR (start, 0.0, 0.2) << "level at sample 0, dB";
    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (level[i], start + slope * x[i], 0.5) << "window at " << x[i] << ": a dip or bump";
}

TEST_P (SpatialResponseTest, PeakOfAboutOnePointZeroSevenEarly)
{
    // Comparing absolute values lets a negative sample be the peak.
    const float* peak = std::max_element (h, h + length, [] (float a, float b) { return std::fabs (a) < std::fabs (b); });
    EXPECT_NEAR (std::fabs (*peak), 1.07, 0.015);
    EXPECT_LT (peak - h, 50);
}

TEST_P (SpatialResponseTest, EnergyAboutSixHundredFiftyFive)
{
    // The squared envelope alone sums to less than 649, so the target sits about one percent
    // higher.
    EXPECT_NEAR (energy (h, 0, length), 655.0, 3.0);
}

TEST_P (SpatialResponseTest, SignsAreIrregularAndNothingRepeats)
{
    int changes = 0;
    int run = 1;
    int longestRun = 1;
    for (int n = 1; n < length; ++n)
    {
        const bool same = (h[n] > 0.0f) == (h[n - 1] > 0.0f);
        changes += same ? 0 : 1;
        run = same ? run + 1 : 1;
        longestRun = std::max (longestRun, run);
    }
    // Independent random signs would change at about half the steps; the tolerance is 4 percent of
    // length.
    EXPECT_NEAR (changes, length / 2, length / 25);
    EXPECT_LT (longestRun, 20);

    // A flutter or a repeated pattern shows as a strong self-similarity at some lag.
    for (int lag = 1; lag < length; ++lag)
        ASSERT_LT (std::fabs (crossCorrelation (h, h, lag)), 0.15) << "lag " << lag;
}

INSTANTIATE_TEST_SUITE_P (BothSides, SpatialResponseTest, ::testing::Values (0, 1));

TEST (SpatialResponsePair, SidesAreSlightlyNegativelyCorrelatedAndNoSideEchoesTheOther)
{
    const float* l = spatialResponse (0);
    const float* r = spatialResponse (1);
    EXPECT_NEAR (crossCorrelation (l, r, 0), -0.03, 0.005);
    // crossCorrelation shifts its second argument one way, so both orders are needed to cover an
    // echo on either side.
    for (int lag = 1; lag < length; ++lag)
    {
        ASSERT_LT (std::fabs (crossCorrelation (l, r, lag)), 0.15) << "right lags left by " << lag;
        ASSERT_LT (std::fabs (crossCorrelation (r, l, lag)), 0.15) << "left lags right by " << lag;
    }
}

} // namespace
} // namespace torvell::test
