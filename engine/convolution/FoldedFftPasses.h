#pragma once

#include "convolution/VectorButterflies.h"

#include <cstdint>

// The folded FFT's loops as inline functions: FoldedFft.cpp builds them for the baseline
// instruction set and ConvolutionKernels.cpp once more for AVX2 and FMA.
#define TORVELL_KERNEL_INLINE inline __attribute__ ((always_inline))

namespace torvell::foldedfft::passes
{

constexpr bool startsWithRadix2 (uint32_t n)
{
    uint32_t bits = 0;
    while ((1u << bits) < n)
        ++bits;
    return (bits & 1u) != 0;
}

constexpr uint32_t firstRadix (uint32_t n)
{
    if (n < 2)
        return 1;
    return startsWithRadix2 (n) ? 2u : 4u;
}

// Twiddles a stage of span L needs: w^j for a radix-2 stage, w^j, w^2j, w^3j for radix-4,
// none for the final 4-point stage whose twiddles are all 1.
constexpr uint32_t stageTwiddleCount (uint32_t span, uint32_t radix)
{
    if (radix == 2)
        return span / 2;
    return span > 4 ? 3 * (span / 4) : 0;
}

// Offset of the twiddles of the stage with the given span, stages laid out in forward order.
constexpr uint32_t twiddleOffset (uint32_t n, uint32_t span)
{
    uint32_t offset = 0;
    uint32_t radix = firstRadix (n);
    if (radix < 2)
        return 0;
    for (uint32_t s = n; s > span; s /= radix, radix = 4)
        offset += stageTwiddleCount (s, radix);
    return offset;
}

// The butterfly stages, decimation in frequency, over the blocks of span L in [base, base + length):
// the forward radix-2 and radix-4 stages apply their twiddles after the butterflies, the inverse
// ones the conjugate twiddles before. Radix-4 twiddles: w^j at [j], w^2j at [q + j], w^3j at
// [2q + j]; the final span-4 stage has none.
TORVELL_KERNEL_INLINE void forwardRadix2 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    stageInLanes<true, 2> (re, im, base, length, span, twRe, twIm);
}

TORVELL_KERNEL_INLINE void inverseRadix2 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    stageInLanes<false, 2> (re, im, base, length, span, twRe, twIm);
}

TORVELL_KERNEL_INLINE void forwardRadix4 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (span == 4)
        return fourPointStage<true> (re, im, base, length);
    stageInLanes<true, 4> (re, im, base, length, span, twRe, twIm);
}

TORVELL_KERNEL_INLINE void inverseRadix4 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (span == 4)
        return fourPointStage<false> (re, im, base, length);
    stageInLanes<false, 4> (re, im, base, length, span, twRe, twIm);
}

TORVELL_KERNEL_INLINE void foldAndTwist (uint32_t n, const float* __restrict twistCos, const float* __restrict twistSin,
                                         const float* __restrict frame, float* __restrict re, float* __restrict im)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const float a = frame[i];
        const float b = frame[i + n];
        re[i] = a * twistCos[i] - b * twistSin[i];
        im[i] = a * twistSin[i] + b * twistCos[i];
    }
}

TORVELL_KERNEL_INLINE void untwistSecondHalf (uint32_t n, const float* __restrict twistCos,
                                            const float* __restrict twistSin, const float* __restrict re,
                                            const float* __restrict im, float* __restrict out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = twistCos[i] * im[i] - twistSin[i] * re[i];
}

TORVELL_KERNEL_INLINE void untwistBothHalves (uint32_t n, const float* __restrict twistCos,
                                            const float* __restrict twistSin, const float* __restrict re,
                                            const float* __restrict im, float* __restrict out)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        out[i] = twistCos[i] * re[i] + twistSin[i] * im[i];
        out[i + n] = twistCos[i] * im[i] - twistSin[i] * re[i];
    }
}

TORVELL_KERNEL_INLINE uint32_t subTransformCount (uint32_t n) { return firstRadix (n); }

TORVELL_KERNEL_INLINE void forwardFirstPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    const uint32_t radix = firstRadix (n);
    if (radix == 2)
        forwardRadix2 (re, im, 0, n, n, twRe, twIm);
    else if (radix == 4)
        forwardRadix4 (re, im, 0, n, n, twRe, twIm);
}

// The radix-4 stages of one sub-transform from span Span down to 4 (forward) or from 4 up to
// Length (inverse), each span a constant so that the short ones get loops of their own.
template <uint32_t N, uint32_t Span>
TORVELL_KERNEL_INLINE void forwardStagesFrom (const float* twRe, const float* twIm, float* re, float* im, uint32_t base)
{
    if constexpr (Span >= 4)
    {
        constexpr uint32_t offset = twiddleOffset (N, Span);
        forwardRadix4 (re, im, base, N / firstRadix (N), Span, twRe + offset, twIm + offset);
        forwardStagesFrom<N, Span / 4> (twRe, twIm, re, im, base);
    }
}

template <uint32_t N, uint32_t Span>
TORVELL_KERNEL_INLINE void inverseStagesFrom (const float* twRe, const float* twIm, float* re, float* im, uint32_t base)
{
    constexpr uint32_t length = N / firstRadix (N);
    if constexpr (Span <= length && Span >= 4)
    {
        constexpr uint32_t offset = twiddleOffset (N, Span);
        inverseRadix4 (re, im, base, length, Span, twRe + offset, twIm + offset);
        inverseStagesFrom<N, Span * 4> (twRe, twIm, re, im, base);
    }
}

TORVELL_KERNEL_INLINE void forwardSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im, uint32_t q)
{
    const uint32_t radix = firstRadix (n);
    const uint32_t length = n / radix;
    if (q >= radix)
        return;
    // The sizes the convolvers use, with constant spans.
    switch (n)
    {
        case 32: return forwardStagesFrom<32, 16> (twRe, twIm, re, im, q * length);
        case 256: return forwardStagesFrom<256, 64> (twRe, twIm, re, im, q * length);
        case 1024: return forwardStagesFrom<1024, 256> (twRe, twIm, re, im, q * length);
        default: break;
    }
    for (uint32_t span = length; span >= 4; span /= 4)
    {
        const uint32_t offset = twiddleOffset (n, span);
        forwardRadix4 (re, im, q * length, length, span, twRe + offset, twIm + offset);
    }
}

TORVELL_KERNEL_INLINE void inverseSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im, uint32_t q)
{
    const uint32_t radix = firstRadix (n);
    const uint32_t length = n / radix;
    if (q >= radix)
        return;
    switch (n)
    {
        case 32: return inverseStagesFrom<32, 4> (twRe, twIm, re, im, q * length);
        case 256: return inverseStagesFrom<256, 4> (twRe, twIm, re, im, q * length);
        case 1024: return inverseStagesFrom<1024, 4> (twRe, twIm, re, im, q * length);
        default: break;
    }
    for (uint32_t span = 4; span <= length; span *= 4)
    {
        const uint32_t offset = twiddleOffset (n, span);
        inverseRadix4 (re, im, q * length, length, span, twRe + offset, twIm + offset);
    }
}

TORVELL_KERNEL_INLINE void inverseLastPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    const uint32_t radix = firstRadix (n);
    if (radix == 2)
        inverseRadix2 (re, im, 0, n, n, twRe, twIm);
    else if (radix == 4)
        inverseRadix4 (re, im, 0, n, n, twRe, twIm);
}

TORVELL_KERNEL_INLINE void forward (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    forwardFirstPass (n, twRe, twIm, re, im);
    for (uint32_t q = 0; q < subTransformCount (n); ++q)
        forwardSubTransform (n, twRe, twIm, re, im, q);
}

TORVELL_KERNEL_INLINE void inverse (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    for (uint32_t q = 0; q < subTransformCount (n); ++q)
        inverseSubTransform (n, twRe, twIm, re, im, q);
    inverseLastPass (n, twRe, twIm, re, im);
}

} // namespace torvell::foldedfft::passes
