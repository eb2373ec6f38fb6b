/*
 * Checks a complex FFT that leaves its spectrum in digit-reversed order, along with the fold and
 * twist steps that carry 2n real samples through n complex bins. The forward and inverse
 * transforms are first held against direct double-precision sums, with binPosition translating
 * between natural frequency and storage order. The split and whole-frame entries are then compared
 * with the plain ones bit for bit, so a rounding difference counts as a failure there. The last
 * typed test chains everything into a convolution, and one plain test reads the tables at 256
 * points. The tables are filled by prepare(), which has to run before any transform.
 */
#include "convolution/ComplexSpectrum.h"
#include "convolution/FoldedFft.h"

#include "RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

namespace torvell
{
namespace
{

using test::randomSignal;

using cd = std::complex<double>;
constexpr double pi = 3.14159265358979323846;

// Where the forward transform puts frequency k: radix digits of k read in reverse,
// the first digit in base 2 when log2(n) is odd, all others in base 4.
uint32_t binPosition (uint32_t k, uint32_t n)
{
    // Two sizes traced: for n = 8, k = 3 the first digit is base 2, giving 1 * 4, then the base 4
    // digit 1 adds 1 * 1, so the position is 5. For n = 16, k = 6 the digits are 2 and 1, giving 2
    // * 4 + 1 = 9. For n = 1 the loop is skipped and the position is 0.
    uint32_t bits = 0;
    while ((1u << bits) < n)
        ++bits;
    uint32_t position = 0;
    uint32_t remaining = n;
    uint32_t radix = (bits & 1u) != 0 ? 2u : 4u;
    while (remaining > 1)
    {
        remaining /= radix;
        position += (k % radix) * remaining;
        k /= radix;
        radix = 4;
    }
    return position;
}

// Root mean square magnitude over the bins; v must not be empty, since the sum is divided by its
// size.
double rms (const std::vector<cd>& v)
{
    double sum = 0.0;
    for (const auto& z : v)
        sum += std::norm (z);
    return std::sqrt (sum / static_cast<double> (v.size()));
}

// Google Test varies typed tests by type, so each transform size arrives wrapped in an
// integral_constant. A new fixture is built for each test, so no transform object is shared
// between tests.
template <typename SizeConstant>
class FoldedFftTest : public ::testing::Test
{
protected:
    static constexpr uint32_t size = SizeConstant::value;

    void SetUp() override
    {
        fft = std::make_unique<FoldedFft<size>>();
        fft->prepare();
    }

    std::unique_ptr<FoldedFft<size>> fft;
};

using Sizes = ::testing::Types<std::integral_constant<uint32_t, 1>, std::integral_constant<uint32_t, 2>,
                               std::integral_constant<uint32_t, 4>, std::integral_constant<uint32_t, 8>,
                               std::integral_constant<uint32_t, 16>, std::integral_constant<uint32_t, 32>,
                               std::integral_constant<uint32_t, 64>, std::integral_constant<uint32_t, 128>,
                               std::integral_constant<uint32_t, 256>, std::integral_constant<uint32_t, 512>,
                               std::integral_constant<uint32_t, 1024>>;
// Successive powers of two alternate between an odd and an even log2, so both the radix-2 start
// and the pure radix-4 path are covered. Size 1 is the edge case with no digits at all.
TYPED_TEST_SUITE (FoldedFftTest, Sizes);

// Transform error grows like log2(n) float roundings of the signal level.
constexpr double tolerance = 4.0e-6;

TYPED_TEST (FoldedFftTest, ForwardMatchesDirectDftInDigitReversedOrder)
{
    constexpr uint32_t n = TestFixture::size;
    auto re = randomSignal (n, 11 + n);
    auto im = randomSignal (n, 97 + n);

    std::vector<cd> expected (n);
    // Reducing k * t modulo n in integers is exact and keeps the angle within one turn: for n = 8,
    // k = 3, t = 5 the product 15 becomes 7, or 7/8 of a turn.
    for (uint32_t k = 0; k < n; ++k)
        for (uint32_t t = 0; t < n; ++t)
            expected[k] += cd (re[t], im[t]) * std::polar (1.0, -2.0 * pi * double ((uint64_t) k * t % n) / n);

    this->fft->forward (re.data(), im.data());

    // The error is measured against the level of the whole spectrum, because a bin that happens to
    // be near zero still carries rounding from the larger ones.
    const double scale = rms (expected);
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t p = binPosition (k, n);
        ASSERT_NEAR (re[p], expected[k].real(), tolerance * scale) << "bin " << k;
        ASSERT_NEAR (im[p], expected[k].imag(), tolerance * scale) << "bin " << k;
    }
}

TYPED_TEST (FoldedFftTest, InverseMatchesDirectInverseDftFromDigitReversedBins)
{
    constexpr uint32_t n = TestFixture::size;
    auto re = randomSignal (n, 5 + n);
    auto im = randomSignal (n, 7 + n);

    std::vector<cd> expected (n);
    // The random input is taken as a spectrum already in storage order, so frequency k is read at
    // p. The sum has no 1/n factor, as the inverse is unnormalised.
    for (uint32_t t = 0; t < n; ++t)
        for (uint32_t k = 0; k < n; ++k)
        {
            const uint32_t p = binPosition (k, n);
            expected[t] += cd (re[p], im[p]) * std::polar (1.0, 2.0 * pi * double ((uint64_t) k * t % n) / n);
        }

    this->fft->inverse (re.data(), im.data());

    const double scale = rms (expected);
    for (uint32_t t = 0; t < n; ++t)
    {
        ASSERT_NEAR (re[t], expected[t].real(), tolerance * scale) << "sample " << t;
        ASSERT_NEAR (im[t], expected[t].imag(), tolerance * scale) << "sample " << t;
    }
}

TYPED_TEST (FoldedFftTest, ForwardThenInverseReturnsInputTimesSize)
{
    constexpr uint32_t n = TestFixture::size;
    const auto re0 = randomSignal (n, 3 + n);
    const auto im0 = randomSignal (n, 4 + n);
    auto re = re0;
    auto im = im0;

    this->fft->forward (re.data(), im.data());
    this->fft->inverse (re.data(), im.data());

    // Digit order cancels over the round trip, so samples compare index by index. Dividing by n, a
    // power of two, adds no rounding of its own.
    for (uint32_t t = 0; t < n; ++t)
    {
        ASSERT_NEAR (re[t] / float (n), re0[t], tolerance) << "sample " << t;
        ASSERT_NEAR (im[t] / float (n), im0[t], tolerance) << "sample " << t;
    }
}

TYPED_TEST (FoldedFftTest, SplitFormIsBitIdenticalToWholeTransform)
{
    constexpr uint32_t n = TestFixture::size;
    const uint32_t parts = FoldedFft<n>::subTransformCount();
    // The sizes with an odd log2 are listed by hand, so a size added to Sizes with an odd log2
    // must be added here too.
    ASSERT_EQ (parts, n == 1 ? 1u : (n == 2 || n == 8 || n == 32 || n == 128 || n == 512 ? 2u : 4u));

    auto re = randomSignal (n, 21 + n);
    auto im = randomSignal (n, 22 + n);
    auto splitRe = re;
    auto splitIm = im;

    this->fft->forward (re.data(), im.data());
    this->fft->forwardFirstPass (splitRe.data(), splitIm.data());
    // The test reads q before the decrement, so four parts run as 3, 2, 1, 0 and the unsigned
    // counter never indexes after wrapping.
    for (uint32_t q = parts; q-- > 0;) // any order
        this->fft->forwardSubTransform (splitRe.data(), splitIm.data(), q);
    EXPECT_EQ (0, std::memcmp (re.data(), splitRe.data(), n * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (im.data(), splitIm.data(), n * sizeof (float)));

    this->fft->inverse (re.data(), im.data());
    // The inverse mirrors the forward order: sub-transforms first, then the pass that joins them.
    // It starts from the forward results, so a mismatch above can show up again here.
    for (uint32_t q = 0; q < parts; ++q)
        this->fft->inverseSubTransform (splitRe.data(), splitIm.data(), q);
    this->fft->inverseLastPass (splitRe.data(), splitIm.data());
    EXPECT_EQ (0, std::memcmp (re.data(), splitRe.data(), n * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (im.data(), splitIm.data(), n * sizeof (float)));
}

// The frame's transform and the overlap-save output each run as one entry (at 32 points in
// registers from end to end); they must give the bits of their steps taken one by one.
TYPED_TEST (FoldedFftTest, WholeFrameEntriesAreBitIdenticalToTheirSteps)
{
    constexpr uint32_t n = TestFixture::size;
    const auto frame = randomSignal (2 * n, 41 + n);
    std::vector<float> re (n), im (n), stepRe (n), stepIm (n);

    this->fft->transformFrame (frame.data(), re.data(), im.data());
    this->fft->foldAndTwist (frame.data(), stepRe.data(), stepIm.data());
    this->fft->forward (stepRe.data(), stepIm.data());
    EXPECT_EQ (0, std::memcmp (re.data(), stepRe.data(), n * sizeof (float)));
    EXPECT_EQ (0, std::memcmp (im.data(), stepIm.data(), n * sizeof (float)));

    std::vector<float> out (n), stepOut (n);
    this->fft->inverseSecondHalf (re.data(), im.data(), out.data());
    this->fft->inverse (stepRe.data(), stepIm.data());
    this->fft->untwistSecondHalf (stepRe.data(), stepIm.data(), stepOut.data());
    EXPECT_EQ (0, std::memcmp (out.data(), stepOut.data(), n * sizeof (float)));
}

// Two 2n-sample frames multiplied through fold, twist and the transform give their
// 2n-point negacyclic convolution; the second half is what overlap-save keeps.
TYPED_TEST (FoldedFftTest, ProductOfFoldedSpectraIsNegacyclicConvolution)
{
    constexpr uint32_t n = TestFixture::size;
    const auto a = randomSignal (2 * n, 31 + n);
    const auto b = randomSignal (2 * n, 32 + n);

    // Terms past the end wrap round with their sign flipped: for n = 4, i = 5 and j = 6 give 11,
    // which is subtracted at index 3.
    std::vector<double> expected (2 * n, 0.0);
    for (uint32_t i = 0; i < 2 * n; ++i)
        for (uint32_t j = 0; j < 2 * n; ++j)
        {
            const double term = double (a[i]) * double (b[j]);
            if (i + j < 2 * n)
                expected[i + j] += term;
            else
                expected[i + j - 2 * n] -= term;
        }

    auto x = std::make_unique<ComplexSpectrum<n>>();
    auto h = std::make_unique<ComplexSpectrum<n>>();
    auto y = std::make_unique<ComplexSpectrum<n>>();
    this->fft->transformFrame (a.data(), x->re, x->im);
    this->fft->transformFrame (b.data(), h->re, h->im);
    // The 1/n that the inverse leaves out is put into one factor only; scaling both would divide
    // by n twice.
    for (uint32_t k = 0; k < n; ++k)
    {
        h->re[k] *= 1.0f / float (n);
        h->im[k] *= 1.0f / float (n);
    }
    // Both spectra share the same digit-reversed order, so bins multiply in place and the inverse
    // takes the product without reordering.
    for (uint32_t k = 0; k < n; ++k)
    {
        y->re[k] = x->re[k] * h->re[k] - x->im[k] * h->im[k];
        y->im[k] = x->re[k] * h->im[k] + x->im[k] * h->re[k];
    }
    this->fft->inverse (y->re, y->im);

    std::vector<float> both (2 * n), second (n);
    // Both calls read the same inverse output, and the exact comparison at the end relies on the
    // first leaving it unchanged.
    this->fft->untwistBothHalves (y->re, y->im, both.data());
    this->fft->untwistSecondHalf (y->re, y->im, second.data());

    double level = 0.0;
    for (double v : expected)
        level += v * v;
    level = std::sqrt (level / double (2 * n));
    for (uint32_t i = 0; i < 2 * n; ++i)
        ASSERT_NEAR (both[i], expected[i], tolerance * level) << "sample " << i;
    for (uint32_t i = 0; i < n; ++i)
        ASSERT_EQ (second[i], both[n + i]);
}

TEST (FoldedFftTables, TwistAndFirstTwiddlesHoldTheirAngles)
{
    auto fft = std::make_unique<FoldedFft<256>>();
    fft->prepare();
    // The twist runs through a quarter turn over the n entries, in steps of pi / (2n): at i = 128
    // the angle is pi / 4.
    for (uint32_t i = 0; i < 256; ++i)
    {
        EXPECT_FLOAT_EQ (fft->twistCos[i], float (std::cos (pi * i / 512.0)));
        EXPECT_FLOAT_EQ (fft->twistSin[i], float (std::sin (pi * i / 512.0)));
    }
    // The first radix-4 stage of 256 points starts with w^j = e^(-2 pi i j / 256).
    EXPECT_FLOAT_EQ (fft->twiddleIm[64], 0.0f); // w^2j at j = 0
    // Index 1 is j = 1, the first entry whose angle is not zero, so it shows both the step and the
    // negative sign of the forward direction.
    EXPECT_FLOAT_EQ (fft->twiddleRe[1], float (std::cos (-2.0 * pi / 256.0)));
    EXPECT_FLOAT_EQ (fft->twiddleIm[1], float (std::sin (-2.0 * pi / 256.0)));
}

} // namespace
} // namespace torvell
