/*
 * Runs the 2x interpolator and the 2x decimator on noise, impulses, constants and silence, and
 * compares the results with double-precision references or with fixed response figures. Two small
 * drivers feed a stage sample by sample or pair by pair and widen its float output to double, so
 * differences are measured in double. No stage is shared between tests; within a test its state
 * carries on from call to call, which the mixed run and single-sample test depends on.
 */
#include "HalfbandReference.h"
#include "oversampling/HalfbandDownsampler.h"
#include "oversampling/HalfbandUpsampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace torvell::test
{
namespace
{

// Repeatable noise from a linear congruential generator whose unsigned arithmetic wraps modulo
// 2^32. Dropping the low 8 bits leaves 0 to 16777215, so the result lies from -1 up to just below
// 1. Those values are multiples of 2^-23 and fit a float exactly, so the stages and the double
// references get identical input.
std::vector<double> noise (size_t n, uint32_t seed)
{
    std::vector<double> x (n);
    for (double& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<double> (seed >> 8) / 8388608.0 - 1.0;
    }
    return x;
}

// Gives two outputs per input, the first phase before the second, so the result reads as one
// stream at the high rate. The stage keeps its state on return.
std::vector<double> runUp (HalfbandUpsampler& up, const std::vector<double>& x)
{
    std::vector<double> y;
    for (double v : x)
    {
        float a = 0.0f;
        float b = 0.0f;
        up.process (static_cast<float> (v), a, b);
        y.push_back (a);
        y.push_back (b);
    }
    return y;
}

// Consumes input in pairs. The bound n + 1 < size drops an unpaired last sample, so 101 inputs
// make 50 calls, and it avoids unsigned underflow on an empty vector.
std::vector<double> runDown (HalfbandDownsampler& down, const std::vector<double>& x)
{
    std::vector<double> y;
    for (size_t n = 0; n + 1 < x.size(); n += 2)
        y.push_back (down.process (static_cast<float> (x[n]), static_cast<float> (x[n + 1])));
    return y;
}

// Largest absolute difference over the length both vectors share.
double maxDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t n = 0; n < a.size() && n < b.size(); ++n)
        worst = std::fmax (worst, std::fabs (a[n] - b[n]));
    return worst;
}

// The tap sum is the filter's gain at zero frequency, so the constant-signal test below depends on
// it.
TEST (HalfbandStage, TapsSumToOne)
{
    double sum = 0.0;
    for (double v : halfbandKernel())
        sum += v;
    EXPECT_NEAR (sum, 1.0, 1.0e-6);
}

// Noise long enough to wrap both doubled delay lines many times, against textbook up/down sampling.
TEST (HalfbandStage, MatchesDirectConvolution)
{
    const std::vector<double> x = noise (700, 12345u);

    HalfbandUpsampler up;
    EXPECT_LT (maxDifference (runUp (up, x), referenceUp (x)), 2.0e-6);

    HalfbandDownsampler down;
    EXPECT_LT (maxDifference (runDown (down, x), referenceDown (x)), 2.0e-6);
}

// The same through the run methods, in runs of several lengths (longer than their own buffers
// too), with single samples in between so the two forms must hand their state to each other.
TEST (HalfbandStage, RunsMatchDirectConvolution)
{
    const std::vector<double> x = noise (700, 12345u);
    const std::vector<float> xf (x.begin(), x.end());
    for (int runLength : { 1, 3, 16, 32, 77 })
    {
        HalfbandUpsampler up;
        HalfbandDownsampler down;
        std::vector<float> upOut (2 * xf.size());
        std::vector<float> downOut (xf.size() / 2);
        // Each step covers one run and one single sample: with length 3, the run takes 0 to 2, the
        // single call takes 3 and the next run starts at 4. With length 77 the last run starts at
        // 624 and is cut to 76 samples, which leaves no single sample; the check after the run
        // keeps that from reading past the end.
        for (int start = 0; start < static_cast<int> (xf.size()); start += runLength + 1)
        {
            const int n = std::min (runLength, static_cast<int> (xf.size()) - start);
            up.processRun (xf.data() + start, upOut.data() + 2 * start, n);
            if (start + n < static_cast<int> (xf.size()))
                up.process (xf[static_cast<size_t> (start + n)], upOut[static_cast<size_t> (2 * (start + n))],
                            upOut[static_cast<size_t> (2 * (start + n) + 1)]);
        }
        // Here start counts outputs, so input positions are twice as large.
        for (int start = 0; start < static_cast<int> (downOut.size()); start += runLength + 1)
        {
            const int n = std::min (runLength, static_cast<int> (downOut.size()) - start);
            down.processRun (xf.data() + 2 * start, downOut.data() + start, n);
            const size_t next = static_cast<size_t> (start + n);
            if (next < downOut.size())
                downOut[next] = down.process (xf[2 * next], xf[2 * next + 1]);
        }
        EXPECT_LT (maxDifference (std::vector<double> (upOut.begin(), upOut.end()), referenceUp (x)), 2.0e-6)
            << "run " << runLength;
        EXPECT_LT (maxDifference (std::vector<double> (downOut.begin(), downOut.end()), referenceDown (x)), 2.0e-6)
            << "run " << runLength;
    }
}

struct ResponsePoint
{
    double fraction; // of the filter's high rate
    double db;
    double tolerance;
};

// The single filter measured through the interpolator's impulse response (halved to undo its gain of 2).
TEST (HalfbandStage, FrequencyResponseFigures)
{
    HalfbandUpsampler up;
    // 40 inputs yield 80 high-rate samples; any response beyond them would be missing from the
    // transform.
    std::vector<double> impulse (40, 0.0);
    impulse[0] = 1.0;
    std::vector<double> h = runUp (up, impulse);
    for (double& v : h)
        v *= 0.5;

    // The points mirror around 0.25, where -6.02 dB is half amplitude. At 0.24, -2.3 dB is about
    // 0.77, and at 0.26, -12.6 dB is about 0.23: they sum to one, as expected of a halfband
    // filter.
    const ResponsePoint points[] = {
        { 0.22, -0.06, 0.01 }, { 0.23, -0.6, 0.05 },  { 0.24, -2.3, 0.05 },  { 0.25, -6.02, 0.01 },
        { 0.26, -12.6, 0.05 }, { 0.27, -23.5, 0.05 }, { 0.28, -43.7, 0.05 },
    };
    for (const ResponsePoint& p : points)
        EXPECT_NEAR (dtftDb (h, p.fraction), p.db, p.tolerance) << "at " << p.fraction;

    for (double f = 0.0; f <= 0.2; f += 0.0005)
        EXPECT_LE (std::fabs (dtftDb (h, f)), 0.0064) << "passband at " << f;
    for (double f = 0.31; f <= 0.5; f += 0.0005)
        EXPECT_LE (dtftDb (h, f), -62.6) << "stopband at " << f;
}

// Once the lines are full, a constant comes out of both interpolator phases and the decimator unchanged.
TEST (HalfbandStage, DcGainIsOne)
{
    const float c = 0.37f;
    HalfbandUpsampler up;
    HalfbandDownsampler down;
    float a = 0.0f;
    float b = 0.0f;
    float d = 0.0f;
    for (int n = 0; n < 100; ++n)
    {
        up.process (c, a, b);
        d = down.process (c, c);
    }
    EXPECT_NEAR (a, c, 1.0e-6f);
    EXPECT_NEAR (b, c, 1.0e-6f);
    EXPECT_NEAR (d, c, 1.0e-6f);
}

TEST (HalfbandStage, SilenceAfterResetIsExactlyZero)
{
    HalfbandUpsampler up;
    HalfbandDownsampler down;
    const std::vector<double> x = noise (101, 7u);
    runUp (up, x);
    runDown (down, x);
    float a = 0.0f;
    float b = 0.0f;
    // Non-finite values stay visible in a filter sum even when multiplied by zero, so any left in
    // a line after the reset would show up in the outputs below.
    up.process (std::numeric_limits<float>::quiet_NaN(), a, b);
    down.process (std::numeric_limits<float>::infinity(), 1.0f);

    up.reset();
    down.reset();
    // The write position must return to that of a new object as well, not just the samples.
    EXPECT_EQ (up.fill, HalfbandUpsampler {}.fill);
    EXPECT_EQ (down.fill, HalfbandDownsampler {}.fill);
    for (int n = 0; n < 200; ++n)
    {
        up.process (0.0f, a, b);
        ASSERT_EQ (a, 0.0f);
        ASSERT_EQ (b, 0.0f);
        ASSERT_EQ (down.process (0.0f, 0.0f), 0.0f);
    }
}

} // namespace
} // namespace torvell::test
