#pragma once

#include "convolution/FoldedFftPasses.h"

#include <cstdint>

// The per-bin and per-tap loops of the partitioned convolutions as inline functions, built once
// per instruction set by ConvolutionKernels.cpp.
namespace torvell::spectral
{

// acc = (acc if accumulate, else 0) + sum over p < count of x[p] * h[p], bin by bin. Each spectrum
// is `bins` real parts followed by `bins` imaginary parts. The bins go in chunks whose sums stay in
// registers over all the partitions; each bin adds its products in partition order.
TORVELL_KERNEL_INLINE void sumOfProducts (uint32_t bins, uint32_t count, const float* const* x, const float* const* h,
                                          float* __restrict accRe, float* __restrict accIm, bool accumulate)
{
    constexpr uint32_t chunk = 16;
    uint32_t k0 = 0;
    for (; k0 + chunk <= bins; k0 += chunk)
    {
        float re[chunk] = {};
        float im[chunk] = {};
        if (accumulate)
            for (uint32_t k = 0; k < chunk; ++k)
            {
                re[k] = accRe[k0 + k];
                im[k] = accIm[k0 + k];
            }
        for (uint32_t p = 0; p < count; ++p)
        {
            const float* xr = x[p] + k0;
            const float* xi = x[p] + bins + k0;
            const float* hr = h[p] + k0;
            const float* hi = h[p] + bins + k0;
            for (uint32_t k = 0; k < chunk; ++k)
            {
                re[k] += xr[k] * hr[k] - xi[k] * hi[k];
                im[k] += xr[k] * hi[k] + xi[k] * hr[k];
            }
        }
        for (uint32_t k = 0; k < chunk; ++k)
        {
            accRe[k0 + k] = re[k];
            accIm[k0 + k] = im[k];
        }
    }
    for (uint32_t k = k0; k < bins; ++k)
    {
        float re = accumulate ? accRe[k] : 0.0f;
        float im = accumulate ? accIm[k] : 0.0f;
        for (uint32_t p = 0; p < count; ++p)
        {
            const float xr = x[p][k], xi = x[p][bins + k], hr = h[p][k], hi = h[p][bins + k];
            re += xr * hr - xi * hi;
            im += xr * hi + xi * hr;
        }
        accRe[k] = re;
        accIm[k] = im;
    }
}

// Sum of a[k] b[k] over 32 taps in eight interleaved partial sums, added up in a fixed order.
TORVELL_KERNEL_INLINE float dot32 (const float* a, const float* b)
{
    float acc[8] = {};
    for (uint32_t k = 0; k < 32; k += 8)
        for (uint32_t j = 0; j < 8; ++j)
            acc[j] += a[k + j] * b[k + j];
    return ((acc[0] + acc[4]) + (acc[2] + acc[6])) + ((acc[1] + acc[5]) + (acc[3] + acc[7]));
}

// Two 32-tap dot products of the same window: y[0] with taps a0, y[1] with taps a1. (Written as
// one loop over both, the compiler shuffles the taps apart and takes eight times as long.)
TORVELL_KERNEL_INLINE void dot32Pair (const float* a0, const float* a1, const float* b, float* y)
{
    y[0] = dot32 (a0, b);
    y[1] = dot32 (a1, b);
}

} // namespace torvell::spectral
