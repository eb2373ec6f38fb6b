/*
 * Measures the 4x oversampler as a whole, going up to four samples per host sample and straight
 * back down with nothing in between. The round trip's impulse response is the common data: it is
 * compared with a double-precision chain and then examined for peak, gain, delay and frequency
 * response. Two further tests drive the oversampler directly with a constant and with silence
 * after a reset.
 */
#include "HalfbandReference.h"
#include "oversampling/Oversampler4x.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace torvell::test
{
namespace
{

// Host-rate impulse response of the complete round trip with an identity model in between.
std::vector<double> roundTripImpulse (size_t length)
{
    Oversampler4x os;
    os.reset();
    std::vector<double> y (length);
    for (size_t n = 0; n < length; ++n)
    {
        float q[4];
        os.upsample (n == 0 ? 1.0f : 0.0f, q);
        y[n] = os.downsample (q);
    }
    return y;
}

// The same chain in double precision from textbook up/down sampling.
std::vector<double> referenceRoundTrip (size_t length)
{
    std::vector<double> x (length, 0.0);
    x[0] = 1.0;
    return referenceDown (referenceDown (referenceUp (referenceUp (x))));
}

// The test framework constructs a new fixture for each test, so every one starts from a freshly
// computed 128-sample response.
class RoundTrip : public ::testing::Test
{
protected:
    std::vector<double> h = roundTripImpulse (128);
};

TEST_F (RoundTrip, MatchesReferenceChain)
{
    const std::vector<double> ref = referenceRoundTrip (128);
    for (size_t n = 0; n < h.size(); ++n)
        ASSERT_NEAR (h[n], ref[n], 1.0e-6) << "sample " << n;
}

TEST_F (RoundTrip, ImpulsePeaksAtFortyAndSumsToOne)
{
    size_t peak = 0;
    double sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += h[n];
        // The strict comparison keeps the earliest of equal peaks. The delay of 39.75 samples
        // falls between two samples, and 40 is the nearer one.
        if (std::fabs (h[n]) > std::fabs (h[peak]))
            peak = n;
    }
    EXPECT_EQ (peak, 40u);
    EXPECT_NEAR (sum, 1.0, 1.0e-6);
}

// Linear phase with 39.75 samples of delay: the centroid sits there and the passband phase follows it.
TEST_F (RoundTrip, DelayIs39Point75Samples)
{
    double sum = 0.0;
    double moment = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        sum += h[n];
        // Weighting each sample by its index and dividing by the sum gives the centroid, which
        // equals the delay of a linear-phase response.
        moment += static_cast<double> (n) * h[n];
    }
    EXPECT_NEAR (moment / sum, 39.75, 1.0e-3);

    const double pi = 3.14159265358979323846;
    for (double f : { 0.01, 0.1, 0.2, 0.3, 0.4 })
    {
        // Turning the phase back by the expected delay leaves an angle near zero, so no unwrapping
        // is needed. At 0.1 the delay alone is 3.975 cycles, which a bare angle could not tell
        // from -0.025.
        const std::complex<double> unDelayed = dtft (h, f) * std::polar (1.0, 2.0 * pi * f * 39.75);
        EXPECT_NEAR (std::arg (unDelayed), 0.0, 1.0e-3) << "at " << f;
    }
}

// The passband figure is quoted to two decimals: its ripple peaks near 0.023 dB.
TEST_F (RoundTrip, FrequencyResponseFigures)
{
    for (double f = 0.0; f <= 0.42; f += 0.001)
        EXPECT_LT (std::fabs (dtftDb (h, f)), 0.025) << "at " << f;
    EXPECT_NEAR (dtftDb (h, 0.45), -0.46, 0.05);
    EXPECT_NEAR (dtftDb (h, 0.48), -4.6, 0.05);
    EXPECT_NEAR (dtftDb (h, 0.5), -9.0, 0.05);
}

TEST (Oversampler4x, DcPassesUnchanged)
{
    Oversampler4x os;
    float y = 0.0f;
    for (int n = 0; n < 200; ++n)
    {
        float q[4];
        os.upsample (-0.6f, q);
        y = os.downsample (q);
    }
    EXPECT_NEAR (y, -0.6f, 1.0e-6f);
}

TEST (Oversampler4x, SilenceAfterResetIsExactlyZero)
{
    Oversampler4x os;
    float q[4];
    for (int n = 0; n < 50; ++n)
    {
        // The pattern averages 1/6 rather than zero, so the filters hold both varying and constant
        // content when the reset comes.
        os.upsample (n % 3 == 0 ? 1.0f : -0.25f, q);
        os.downsample (q);
    }
    os.reset();
    for (int n = 0; n < 200; ++n)
    {
        os.upsample (0.0f, q);
        for (float v : q)
            ASSERT_EQ (v, 0.0f);
        ASSERT_EQ (os.downsample (q), 0.0f);
    }
}

} // namespace
} // namespace torvell::test
