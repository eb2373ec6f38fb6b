#include "convolution/ConvolutionKernels.h"

#include "RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace torvell
{
namespace
{

using test::randomSignal;

const ConvolutionKernels& kernels() { return kernelsFor<ConvolutionKernels> (chosenInstructionSet()); }

// Bin counts off the chunk size reach the kernel's remainder loops; the convolvers' own sizes
// (32 with 11 partitions, 256 split 3 + 4, a sixth of 256 and a quarter of 1024) take the chunked
// ones. Bins outside [first, last) must stay as they were.
struct ProductsCase
{
    uint32_t bins;
    uint32_t count;
    bool accumulate;
    uint32_t first = 0;
    uint32_t last = bins;
};

TEST (ConvolutionKernels, SumOfProductsMatchesDoublePrecisionComplexSums)
{
    const ProductsCase cases[] = {
        { 32, 11, false },        { 256, 3, false },         { 256, 4, true },         { 1024, 1, true },
        { 24, 5, true },          { 8, 2, false },           { 256, 6, false, 80, 128 }, { 1024, 4, false, 256, 512 },
        { 64, 3, true, 4, 61 },
    };
    for (const ProductsCase& c : cases)
    {
        const auto xs = randomSignal (2 * c.bins * c.count, 11 + c.bins);
        const auto hs = randomSignal (2 * c.bins * c.count, 12 + c.count);
        const auto start = randomSignal (2 * c.bins, 13);
        std::vector<const float*> x, h;
        for (uint32_t p = 0; p < c.count; ++p)
        {
            x.push_back (xs.data() + 2 * c.bins * p);
            h.push_back (hs.data() + 2 * c.bins * p);
        }
        std::vector<float> re (start.begin(), start.begin() + c.bins);
        std::vector<float> im (start.begin() + c.bins, start.end());
        kernels().sumOfProducts (c.bins, c.first, c.last, c.count, x.data(), h.data(), re.data(), im.data(),
                                 c.accumulate);

        for (uint32_t k = 0; k < c.bins; ++k)
        {
            if (k < c.first || k >= c.last)
            {
                ASSERT_EQ (re[k], start[k]) << c.bins << " bins, bin " << k << " outside the range";
                ASSERT_EQ (im[k], start[c.bins + k]) << c.bins << " bins, bin " << k << " outside the range";
                continue;
            }
            std::complex<double> want = c.accumulate ? std::complex<double> (start[k], start[c.bins + k]) : 0.0;
            double scale = std::abs (want);
            for (uint32_t p = 0; p < c.count; ++p)
            {
                const std::complex<double> term = std::complex<double> (x[p][k], x[p][c.bins + k])
                                                  * std::complex<double> (h[p][k], h[p][c.bins + k]);
                want += term;
                scale += std::abs (term);
            }
            ASSERT_NEAR (re[k], want.real(), 1.0e-6 * scale) << c.bins << " bins, bin " << k;
            ASSERT_NEAR (im[k], want.imag(), 1.0e-6 * scale) << c.bins << " bins, bin " << k;
        }
    }
}

// The pair reads each input once for two responses; each response's sums must be the bits the
// single kernel gives it, in the chunked and the remainder loops alike, and nothing outside the
// range may be written.
TEST (ConvolutionKernels, PairedSumsOfProductsAreTheSingleSumsBits)
{
    const ProductsCase cases[] = { { 32, 11, false }, { 256, 6, false, 40, 80 }, { 1024, 4, false, 256, 512 },
                                   { 64, 3, false, 4, 61 } };
    for (const ProductsCase& c : cases)
    {
        const auto xs = randomSignal (2 * c.bins * c.count, 51 + c.bins);
        const auto hs0 = randomSignal (2 * c.bins * c.count, 52 + c.count);
        const auto hs1 = randomSignal (2 * c.bins * c.count, 53 + c.count);
        std::vector<const float*> x, h0, h1;
        for (uint32_t p = 0; p < c.count; ++p)
        {
            x.push_back (xs.data() + 2 * c.bins * p);
            h0.push_back (hs0.data() + 2 * c.bins * p);
            h1.push_back (hs1.data() + 2 * c.bins * p);
        }
        std::vector<float> re0 (c.bins, -3.0f), im0 (c.bins, -3.0f), re1 (c.bins, -3.0f), im1 (c.bins, -3.0f);
        kernels().sumOfProductsPair (c.bins, c.first, c.last, c.count, x.data(), h0.data(), h1.data(), re0.data(),
                                     im0.data(), re1.data(), im1.data());
        std::vector<float> wantRe0 (c.bins, -3.0f), wantIm0 (c.bins, -3.0f), wantRe1 (c.bins, -3.0f),
            wantIm1 (c.bins, -3.0f);
        kernels().sumOfProducts (c.bins, c.first, c.last, c.count, x.data(), h0.data(), wantRe0.data(), wantIm0.data(),
                                 false);
        kernels().sumOfProducts (c.bins, c.first, c.last, c.count, x.data(), h1.data(), wantRe1.data(), wantIm1.data(),
                                 false);
        EXPECT_EQ (re0, wantRe0) << c.bins << " bins";
        EXPECT_EQ (im0, wantIm0) << c.bins << " bins";
        EXPECT_EQ (re1, wantRe1) << c.bins << " bins";
        EXPECT_EQ (im1, wantIm1) << c.bins << " bins";
    }
}

TEST (ConvolutionKernels, HeadDotProductsMatchDoublePrecisionSums)
{
    const auto a0 = randomSignal (32, 21);
    const auto a1 = randomSignal (32, 22);
    const auto b = randomSignal (32, 23);
    double want[2] = {};
    double scale[2] = {};
    for (uint32_t k = 0; k < 32; ++k)
    {
        want[0] += double (a0[k]) * double (b[k]);
        want[1] += double (a1[k]) * double (b[k]);
        scale[0] += std::fabs (double (a0[k]) * double (b[k]));
        scale[1] += std::fabs (double (a1[k]) * double (b[k]));
    }
    float pair[2];
    kernels().dot32Pair (a0.data(), a1.data(), b.data(), pair);
    EXPECT_NEAR (kernels().dot32 (a0.data(), b.data()), want[0], 1.0e-6 * scale[0]);
    EXPECT_NEAR (pair[0], want[0], 1.0e-6 * scale[0]);
    EXPECT_NEAR (pair[1], want[1], 1.0e-6 * scale[1]);
    // Exact equality, unlike the checks above: the paired and single forms must round alike, so a
    // caller can switch between them without changing the output.
    EXPECT_EQ (pair[0], kernels().dot32 (a0.data(), b.data())) << "the pair is the single product twice";
}

// A run of head outputs goes in lanes of eight or four and one by one for the rest: every count
// below mixes those widths differently, and each output must be the single dot product's bits.
TEST (ConvolutionKernels, HeadRunGivesEveryOutputTheSingleDotProductsBits)
{
    const auto taps = randomSignal (32, 31);
    const auto window = randomSignal (64, 32);
    const auto tail = randomSignal (32, 33);
    for (const uint32_t count : { 1u, 3u, 4u, 5u, 8u, 12u, 13u, 16u, 20u, 31u, 32u })
    {
        const uint32_t start = 32 - count; // the run ends at the window's newest sample
        std::vector<float> y (count + 1, -7.0f);
        kernels().headRun (taps.data(), window.data() + start, tail.data() + start, y.data(), count);
        for (uint32_t j = 0; j < count; ++j)
            ASSERT_EQ (y[j], kernels().dot32 (taps.data(), window.data() + start + j + 1) + tail[start + j])
                << count << " outputs, output " << j;
        EXPECT_EQ (y[count], -7.0f) << "nothing is written past the run";
    }
}

} // namespace
} // namespace torvell
