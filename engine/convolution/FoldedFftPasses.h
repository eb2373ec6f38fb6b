#pragma once

#include "convolution/VectorButterflies.h"

#include <cstdint>

// The folded FFT's stages as inline functions, for the transform's entries in ConvolutionKernels.cpp,
// which is built once per instruction set.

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
TORVELL_FORCE_INLINE inline void forwardRadix2 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    stageInLanes<true, 2> (re, im, base, length, span, twRe, twIm);
}

TORVELL_FORCE_INLINE inline void inverseRadix2 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    stageInLanes<false, 2> (re, im, base, length, span, twRe, twIm);
}

TORVELL_FORCE_INLINE inline void forwardRadix4 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (span == 4)
        return fourPointStage<true> (re, im, base, length);
    stageInLanes<true, 4> (re, im, base, length, span, twRe, twIm);
}

TORVELL_FORCE_INLINE inline void inverseRadix4 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (span == 4)
        return fourPointStage<false> (re, im, base, length);
    stageInLanes<false, 4> (re, im, base, length, span, twRe, twIm);
}

TORVELL_FORCE_INLINE inline uint32_t subTransformCount (uint32_t n) { return firstRadix (n); }

// The radix-4 stages over [base, base + length) (one sub-transform, or all of them) from span Span
// down to 4 (forward) or from 4 up to the sub-transform's length (inverse), each span a constant
// so that the short ones get loops of their own. The last two, spans 16 and 4, run as one pass in
// lanes V (Float4, or Float8 where the kernel is built for eight-lane registers).
template <uint32_t N, uint32_t Span, typename V>
TORVELL_FORCE_INLINE inline void forwardStagesFrom (const float* twRe, const float* twIm, float* re, float* im,
                                                    uint32_t base, uint32_t length)
{
    if constexpr (Span == 16)
    {
        constexpr uint32_t offset = twiddleOffset (N, 16);
        spans16And4<true, V> (re, im, base, length, twRe + offset, twIm + offset);
    }
    else if constexpr (Span >= 4)
    {
        constexpr uint32_t offset = twiddleOffset (N, Span);
        forwardRadix4 (re, im, base, length, Span, twRe + offset, twIm + offset);
        forwardStagesFrom<N, Span / 4, V> (twRe, twIm, re, im, base, length);
    }
}

template <uint32_t N, uint32_t Span, typename V>
TORVELL_FORCE_INLINE inline void inverseStagesFrom (const float* twRe, const float* twIm, float* re, float* im,
                                                    uint32_t base, uint32_t length)
{
    constexpr uint32_t subLength = N / firstRadix (N);
    if constexpr (Span == 4 && subLength >= 16)
    {
        constexpr uint32_t offset = twiddleOffset (N, 16);
        spans16And4<false, V> (re, im, base, length, twRe + offset, twIm + offset);
        inverseStagesFrom<N, 64, V> (twRe, twIm, re, im, base, length);
    }
    else if constexpr (Span <= subLength && Span >= 4)
    {
        constexpr uint32_t offset = twiddleOffset (N, Span);
        inverseRadix4 (re, im, base, length, Span, twRe + offset, twIm + offset);
        inverseStagesFrom<N, Span * 4, V> (twRe, twIm, re, im, base, length);
    }
}

} // namespace torvell::foldedfft::passes
