#pragma once

#include "convolution/ComplexSpectrum.h"
#include "convolution/ConvolutionKernels.h"

#include <cstdint>

namespace torvell
{

// The partitions' input spectra, newest first from partition `first`: at most `most` of them.
template <uint32_t B>
uint32_t ringInputs (const ComplexSpectrum<B>* ring, uint64_t ringSize, uint64_t newest, uint32_t first, uint32_t last,
                     const float** x, uint32_t most)
{
    uint32_t count = 0;
    for (uint32_t p = first; p < last && count < most; ++p, ++count)
        x[count] = ring[(newest + ringSize - p % ringSize) % ringSize].re;
    return count;
}

// acc = (acc if accumulate, else 0) + sum over p = first .. last - 1 of
// ring[(newest - p) mod ringSize] x h[p], bin by bin over the bins [firstBin, endBin) (all of
// them by default): the products of a partitioned convolution, newest input spectrum with the
// first partition. At most 16 partitions per call (the stages have up to 11).
template <uint32_t B>
void sumPartitions (const ConvolutionKernels& kernels, ComplexSpectrum<B>& acc, const ComplexSpectrum<B>* ring,
                    uint64_t ringSize, uint64_t newest, const ComplexSpectrum<B>* h, uint32_t first, uint32_t last,
                    bool accumulate, uint32_t firstBin = 0, uint32_t endBin = B)
{
    constexpr uint32_t most = 16;
    const float* x[most] = {};
    const float* partition[most] = {};
    const uint32_t count = ringInputs (ring, ringSize, newest, first, last, x, most);
    for (uint32_t p = 0; p < count; ++p)
        partition[p] = h[first + p].re;
    kernels.sumOfProducts (B, firstBin, endBin, count, x, partition, acc.re, acc.im, accumulate);
}

// The same from zero for two responses h0 and h1 over the same inputs, into acc0 and acc1: each
// input spectrum is read once for both.
template <uint32_t B>
void sumPartitionsPair (const ConvolutionKernels& kernels, ComplexSpectrum<B>& acc0, ComplexSpectrum<B>& acc1,
                        const ComplexSpectrum<B>* ring, uint64_t ringSize, uint64_t newest, const ComplexSpectrum<B>* h0,
                        const ComplexSpectrum<B>* h1, uint32_t first, uint32_t last, uint32_t firstBin = 0,
                        uint32_t endBin = B)
{
    constexpr uint32_t most = 16;
    const float* x[most] = {};
    const float* partition0[most] = {};
    const float* partition1[most] = {};
    const uint32_t count = ringInputs (ring, ringSize, newest, first, last, x, most);
    for (uint32_t p = 0; p < count; ++p)
    {
        partition0[p] = h0[first + p].re;
        partition1[p] = h1[first + p].re;
    }
    kernels.sumOfProductsPair (B, firstBin, endBin, count, x, partition0, partition1, acc0.re, acc0.im, acc1.re,
                               acc1.im);
}

} // namespace torvell
