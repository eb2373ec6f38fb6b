#pragma once

#include "convolution/ComplexSpectrum.h"
#include "convolution/ConvolutionKernels.h"

#include <cstdint>

namespace torvell
{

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
    uint32_t count = 0;
    for (uint32_t p = first; p < last && count < most; ++p, ++count)
    {
        x[count] = ring[(newest + ringSize - p % ringSize) % ringSize].re;
        partition[count] = h[p].re;
    }
    kernels.sumOfProducts (B, firstBin, endBin, count, x, partition, acc.re, acc.im, accumulate);
}

} // namespace torvell
