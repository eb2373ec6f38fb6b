#include "spatial/SpatialStage.h"

#include "convolution/PartitionSum.h"
#include "convolution/PartitionSpectrum.h"

#include <cstring>

namespace torvell
{

// Fills slices against a running total; units must be at least 1, because unit 0 is taken before
// the loop. The mid stage weighs 24 in all, so its targets are 6, 12, 18 and 24 and its table is
// 0, 6, 9, 14, 21.
void computeSliceTable (const double* weights, uint32_t units, uint32_t slices, uint64_t* sliceStart)
{
    double total = 0.0;
    for (uint32_t u = 0; u < units; ++u)
        total += weights[u];

    sliceStart[0] = 0;
    uint32_t i = 1;
    double done = weights[0];
    for (uint32_t j = 0; j < slices; ++j)
    {
        if (j > 0)
            sliceStart[j] = i;
        const double target = static_cast<double> (j + 1) * total / static_cast<double> (slices);
        // A slice may stay empty: in the long stage unit 1's midpoint, 1.94, lies past the second
        // target, 1.64. The last slice ignores its target, so rounding can't leave a unit out.
        while (i < units && (j == slices - 1 || weights[i] / 2.0 + done <= target))
            done += weights[i++];
    }
    sliceStart[slices] = units;
}

namespace
{

// Relative cost of one sub-transform of a B-point transform: its radix-4 passes, r + 1 of them,
// the last one twiddle-free.
double subTransformWeight (uint32_t b)
{
    uint32_t m = b / 4;
    uint32_t r = 0;
    while (m > 4)
    {
        m /= 4;
        ++r;
    }
    return (static_cast<double> (r) + 0.5) * 0.25;
}

} // namespace

template <uint32_t B, uint32_t P, uint32_t U, uint32_t S>
void SpatialStage<B, P, U, S>::prepare (const float* responseLeft, const float* responseRight,
                                        uint32_t responseLength, double gain)
{
    fft.prepare();

    // The frame buffer serves as scratch here; reset clears it afterwards.
    const float* responses[2] = { responseLeft, responseRight };
    for (uint32_t c = 0; c < 2; ++c)
        for (uint32_t p = 0; p < P; ++p)
            makePartitionSpectrum (fft, responses[c], responseLength, firstResponseSample + p * B, gain, groups,
                                   partitions[c][p]);

    // Weights must follow the unit order of runUnit, or the slices are balanced for the wrong
    // work.
    const double sub = subTransformWeight (B);
    uint32_t u = 0;
    weights[u++] = 1.5;
    for (uint32_t q = 0; q < 4; ++q)
        weights[u++] = sub;
    for (uint32_t p = 0; p < P; ++p)
        weights[u++] = 2.0;
    for (uint32_t c = 0; c < 2; ++c)
    {
        for (uint32_t q = 0; q < 4; ++q)
            weights[u++] = sub;
        weights[u++] = 1.5;
    }
    computeSliceTable (weights, U, S, sliceStart);

    reset();
}

template <uint32_t B, uint32_t P, uint32_t U, uint32_t S>
void SpatialStage<B, P, U, S>::reset()
{
    std::memset (ring, 0, sizeof (ring));
    std::memset (groups, 0, sizeof (groups));
    std::memset (work, 0, sizeof (work));
    std::memset (out, 0, sizeof (out));
    groupPos = 0;
    ringIndex = 0;
    activeOut = 0;
    step = 0;
    pending = 0;
}

template <uint32_t B, uint32_t P, uint32_t U, uint32_t S>
void SpatialStage<B, P, U, S>::collect (const float* block)
{
    std::memcpy (groups + B + groupPos, block, spatialBlock * sizeof (float));
    groupPos += spatialBlock;
    if (groupPos == outputDelay)
        activeOut = 1 - activeOut;
    if (groupPos == B)
    {
        pending = 1;
        step = 0;
        // The next collect overwrites the start of this group, so unit 0 must have run by then.
        groupPos = 0;
    }
}

template <uint32_t B, uint32_t P, uint32_t U, uint32_t S>
void SpatialStage<B, P, U, S>::runSlice()
{
    const uint64_t k = step++;
    for (uint64_t u = sliceStart[k]; u < sliceStart[k + 1]; ++u)
        runUnit (static_cast<uint32_t> (u));
    if (step == S)
        pending = 0;
}

template <uint32_t B, uint32_t P, uint32_t U, uint32_t S>
void SpatialStage<B, P, U, S>::runUnit (uint32_t unit)
{
    // Units in order: 0 input fold and first pass, 1..4 input sub-transforms, 5..4+P products
    // (each over all partitions for a P-th of the bins, in whole registers of eight, so that the
    // sums stay in registers: each bin adds its products in partition order, as partition by
    // partition would), then per channel four inverse sub-transforms and the last pass with the
    // untwist.
    constexpr uint32_t firstProduct = 5;
    constexpr uint32_t firstInverse = firstProduct + P;

    if (unit == 0)
    {
        ringIndex = (ringIndex + 1) % P;
        ComplexSpectrum<B>& x = ring[ringIndex];
        fft.foldAndTwist (groups, x.re, x.im);
        fft.forwardFirstPass (x.re, x.im);
        std::memcpy (groups, groups + B, B * sizeof (float));
        return;
    }

    if (unit < firstProduct)
    {
        ComplexSpectrum<B>& x = ring[ringIndex];
        fft.forwardSubTransform (x.re, x.im, unit - 1);
        return;
    }

    if (unit < firstInverse)
    {
        constexpr uint32_t registers = B / 8;
        const uint32_t share = unit - firstProduct;
        const uint32_t firstBin = 8 * (share * registers / P);
        const uint32_t endBin = 8 * ((share + 1) * registers / P);
        sumPartitionsPair (*fft.kernels, work[0], work[1], ring, P, ringIndex, partitions[0], partitions[1], 0, P,
                           firstBin, endBin);
        return;
    }

    const uint32_t c = (unit - firstInverse) / 5;
    const uint32_t part = (unit - firstInverse) % 5;
    ComplexSpectrum<B>& y = work[c];
    if (part < 4)
    {
        fft.inverseSubTransform (y.re, y.im, part);
        return;
    }
    fft.inverseLastPass (y.re, y.im);
    fft.untwistSecondHalf (y.re, y.im, out[1 - activeOut][c]);
}

// The members are defined in this source, so a further stage size needs its own instantiation
// here.
template struct SpatialStage<256, 6, 21, 4>;
template struct SpatialStage<1024, 4, 19, 28>;

} // namespace torvell
