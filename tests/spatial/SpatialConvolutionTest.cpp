/*
 * Isolates the ambience that the spatial stage adds by subtracting its input from its output, then
 * compares it with a direct convolution, with the stored response or between the two sides. One
 * helper does this for all the tests: it takes a stage that has finished fading in, runs copies of
 * the input through it in place and returns the differences in double. The inputs are long noise,
 * single impulses at chosen offsets, identical sides and noise with one non-finite sample.
 */
#include "SpatialTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace torvell::test
{
namespace
{

constexpr int responseLength = resources::spatialResponseLength;

struct Added
{
    // Index 0 is the left side and 1 the right.
    std::vector<double> side[2];
};

// Runs the stream through a settled stage and returns what the stage added to each side.
Added runSettled (const std::vector<float>& left, const std::vector<float>& right, double rate = 48000.0)
{
    auto s = settledSpatial (rate);
    // The stage overwrites its buffers, so it works on copies and the originals stay available for
    // the subtraction.
    std::vector<float> l = left, r = right;
    runBlocks (*s, l, r, true);
    Added a;
    for (int c = 0; c < 2; ++c)
    {
        const auto& in = c == 0 ? left : right;
        const auto& out = c == 0 ? l : r;
        a.side[c].resize (in.size());
        // Both values are widened first, so the subtraction adds no float rounding of its own. The
        // rounding already in the stage's float output remains and is part of what the tolerances
        // allow.
        for (size_t t = 0; t < in.size(); ++t)
            a.side[c][t] = static_cast<double> (out[t]) - static_cast<double> (in[t]);
    }
    return a;
}

// Root mean square from index from onwards; from must be below the size, or the division is by
// zero.
double rms (const std::vector<double>& v, size_t from = 0)
{
    double sum = 0.0;
    for (size_t t = from; t < v.size(); ++t)
        sum += v[t] * v[t];
    return std::sqrt (sum / static_cast<double> (v.size() - from));
}

struct StreamCase
{
    const char* name;
    bool rightIsCopy;   // mono: both sides carry the same signal
    // Used only when the right side is not a copy; 0 makes it silent.
    float rightLevel;
};

class SpatialDirectConvolution : public ::testing::TestWithParam<StreamCase>
{
};

// Long enough for several full cycles of the 1024-sample stage, including its last partition,
// which reaches response sample 6015.
TEST_P (SpatialDirectConvolution, EverySampleMatchesTheDirectConvolutionOfTheSum)
{
    const StreamCase& c = GetParam();
    constexpr size_t length = 24576;
    const std::vector<float> left = randomSignal (length, 11);
    std::vector<float> right = c.rightIsCopy ? left : randomSignal (length, 12, c.rightLevel);

    const Added added = runSettled (left, right);
    for (int side = 0; side < 2; ++side)
    {
        const std::vector<double> expected = directAmbience (left, right, side);
        // The reference level is taken after one response length, when every output has a full
        // history behind it. Errors are still checked from sample 0, so the build-up is covered as
        // well.
        const double level = rms (expected, responseLength);
        double worst = 0.0;
        size_t worstAt = 0;
        for (size_t t = 0; t < length; ++t)
        {
            const double e = std::fabs (added.side[side][t] - expected[t]);
            if (e > worst)
                worst = e, worstAt = t;
        }
        // The limit is relative to the ambience level, so it does not depend on how loud the
        // response is: 1.0e-5 is 100 dB below it.
        EXPECT_LT (worst / level, 1.0e-5) << c.name << ", side " << side << ", worst at sample " << worstAt;
    }
}

INSTANTIATE_TEST_SUITE_P (Streams, SpatialDirectConvolution,
                          ::testing::Values (StreamCase { "StereoNoise", false, 1.0f },
                                             StreamCase { "MonoNoise", true, 1.0f },
                                             StreamCase { "LeftOnly", false, 0.0f }),
                          [] (const auto& p) { return std::string (p.param.name); });

struct ImpulseCase
{
    double rate;
    size_t offset; // samples after the fade-in ended; spans every block phase that matters
};

class SpatialImpulse : public ::testing::TestWithParam<ImpulseCase>
{
};

TEST_P (SpatialImpulse, LeftImpulseAddsEachSideItsResponseFromTheSameSample)
{
    const ImpulseCase& c = GetParam();
    // The extra 2500 samples after the response let the test see that the stage falls back to
    // zero.
    const size_t length = c.offset + responseLength + 2500;
    std::vector<float> left (length, 0.0f), right (length, 0.0f);
    left[c.offset] = 1.0f;

    const Added added = runSettled (left, right, c.rate);
    for (int side = 0; side < 2; ++side)
    {
        const float* h = spatialResponse (side);
        for (size_t t = 0; t < length; ++t)
        {
            // The response must start at the impulse's own sample, with no added delay, and carry
            // a gain of 0.01.
            const double expected = t < c.offset ? 0.0
                                  : t - c.offset < size_t (responseLength) ? 0.01 * h[t - c.offset] : 0.0;
            // Before the impulse the input is silent, so the output must be exactly zero. From
            // then on rounding is allowed for: at the impulse the output is near 1, where a float
            // rounds by up to about 6.0e-8.
            const double tolerance = t < c.offset ? 0.0 : 2.0e-7;
            ASSERT_NEAR (added.side[side][t], expected, tolerance)
                << "side " << side << ", " << (double (t) - double (c.offset)) << " samples after the impulse";
        }
    }
}

// The expected response is not rescaled by rate, so 44100 and even 1 must give the same samples as
// 48000.
INSTANTIATE_TEST_SUITE_P (Phases, SpatialImpulse,
                          ::testing::Values (ImpulseCase { 48000.0, 0 }, ImpulseCase { 48000.0, 3 },
                                             ImpulseCase { 48000.0, 7 }, ImpulseCase { 48000.0, 8 },
                                             ImpulseCase { 48000.0, 15 }, ImpulseCase { 48000.0, 24 },
                                             ImpulseCase { 48000.0, 27 }, ImpulseCase { 48000.0, 1000 },
                                             ImpulseCase { 48000.0, 2047 }, ImpulseCase { 44100.0, 5 },
                                             ImpulseCase { 1.0, 0 }),
                          [] (const auto& p) {
                              // Test names may not contain a decimal point, so the rate is cut to
                              // an integer, giving names such as Rate48000At3.
                              return "Rate" + std::to_string (long (p.param.rate)) + "At" + std::to_string (p.param.offset);
                          });

TEST (SpatialStereoImage, MonoInputGetsDifferentUncorrelatedSides)
{
    constexpr size_t length = 16384;
    const std::vector<float> mono = randomSignal (length, 5);
    const Added added = runSettled (mono, mono);

    double ll = 0.0, rr = 0.0, lr = 0.0, differ = 0.0;
    // Starts after one response length so the build-up does not affect the sums.
    for (size_t t = responseLength; t < length; ++t)
    {
        const double l = added.side[0][t], r = added.side[1][t];
        ll += l * l, rr += r * r, lr += l * r, differ += (l - r) * (l - r);
    }
    // The normalised correlation is 1 for identical sides and near 0 for unrelated ones.
    EXPECT_LT (std::fabs (lr / std::sqrt (ll * rr)), 0.15);
    // This energy equals ll + rr - 2 * lr: zero for identical sides and about ll + rr for
    // uncorrelated ones, so half of that separates the two cases.
    EXPECT_GT (differ, 0.5 * (ll + rr)) << "the two sides must not carry the same ambience";
}

struct BadSample
{
    const char* name;
    float value;
};

class SpatialNonFiniteInput : public ::testing::TestWithParam<BadSample>
{
};

// A non-finite sample poisons the convolver only while it is inside some stage's frames; the
// output then returns to the ambience of the finite input around it.
TEST_P (SpatialNonFiniteInput, RecoversOnceTheSampleHasLeftEveryStage)
{
    constexpr size_t length = 20000;
    constexpr size_t badAt = 1500;
    // Comparison resumes at sample 10500, which leaves 9500 samples to check.
    constexpr size_t cleanFrom = badAt + 9000;
    std::vector<float> left = randomSignal (length, 21);
    const std::vector<float> right = randomSignal (length, 22);
    left[badAt] = GetParam().value;

    const Added added = runSettled (left, right);
    // The stage has already run with the bad value. The reference needs finite input, so zero
    // takes its place there.
    left[badAt] = 0.0f;
    for (int side = 0; side < 2; ++side)
    {
        EXPECT_FALSE (std::isfinite (added.side[side][badAt])) << "a bad sample is not hidden";
        const std::vector<double> expected = directAmbience (left, right, side);
        for (size_t t = cleanFrom; t < length; ++t)
            ASSERT_NEAR (added.side[side][t], expected[t], 1.0e-5) << "side " << side << ", sample " << t;
    }
}

INSTANTIATE_TEST_SUITE_P (Values, SpatialNonFiniteInput,
                          ::testing::Values (BadSample { "NaN", std::numeric_limits<float>::quiet_NaN() },
                                             BadSample { "Inf", std::numeric_limits<float>::infinity() },
                                             BadSample { "MinusInf", -std::numeric_limits<float>::infinity() }),
                          [] (const auto& p) { return std::string (p.param.name); });

} // namespace
} // namespace torvell::test
