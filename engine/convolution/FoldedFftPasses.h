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

// One radix-2 decimation-in-frequency stage over the blocks of span L in [base, base + length).
TORVELL_KERNEL_INLINE void forwardRadix2 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (stageInLanes<true, 2> (re, im, base, length, span, twRe, twIm))
        return;
    const uint32_t half = span / 2;
    for (uint32_t block = base; block < base + length; block += span)
    {
        float* ar = re + block;
        float* ai = im + block;
        float* br = ar + half;
        float* bi = ai + half;
        for (uint32_t j = 0; j < half; ++j)
        {
            const float dr = ar[j] - br[j];
            const float di = ai[j] - bi[j];
            ar[j] += br[j];
            ai[j] += bi[j];
            br[j] = dr * twRe[j] - di * twIm[j];
            bi[j] = dr * twIm[j] + di * twRe[j];
        }
    }
}

TORVELL_KERNEL_INLINE void inverseRadix2 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (stageInLanes<false, 2> (re, im, base, length, span, twRe, twIm))
        return;
    const uint32_t half = span / 2;
    for (uint32_t block = base; block < base + length; block += span)
    {
        float* ar = re + block;
        float* ai = im + block;
        float* br = ar + half;
        float* bi = ai + half;
        for (uint32_t j = 0; j < half; ++j)
        {
            // b times the conjugate twiddle, then the 2-point butterfly.
            const float tr = br[j] * twRe[j] + bi[j] * twIm[j];
            const float ti = bi[j] * twRe[j] - br[j] * twIm[j];
            br[j] = ar[j] - tr;
            bi[j] = ai[j] - ti;
            ar[j] += tr;
            ai[j] += ti;
        }
    }
}

// One radix-4 decimation-in-frequency stage. Twiddles: w^j at [j], w^2j at [q + j], w^3j at [2q + j].
TORVELL_KERNEL_INLINE void forwardRadix4 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (stageInLanes<true, 4> (re, im, base, length, span, twRe, twIm))
        return;
    if (span == 4)
        return fourPointStage<true> (re, im, base, length);
    const uint32_t q = span / 4;
    for (uint32_t block = base; block < base + length; block += span)
    {
        float* r0 = re + block;
        float* i0 = im + block;
        for (uint32_t j = 0; j < q; ++j)
        {
            const float ar = r0[j], ai = i0[j];
            const float br = r0[j + q], bi = i0[j + q];
            const float cr = r0[j + 2 * q], ci = i0[j + 2 * q];
            const float dr = r0[j + 3 * q], di = i0[j + 3 * q];

            const float t0r = ar + cr, t0i = ai + ci;
            const float t1r = ar - cr, t1i = ai - ci;
            const float t2r = br + dr, t2i = bi + di;
            const float t3r = br - dr, t3i = bi - di;

            r0[j] = t0r + t2r;
            i0[j] = t0i + t2i;

            // y1 = t1 - i t3, y2 = t0 - t2, y3 = t1 + i t3, then the twiddles.
            const float y1r = t1r + t3i, y1i = t1i - t3r;
            const float y2r = t0r - t2r, y2i = t0i - t2i;
            const float y3r = t1r - t3i, y3i = t1i + t3r;

            if (span == 4)
            {
                r0[j + q] = y1r;
                i0[j + q] = y1i;
                r0[j + 2 * q] = y2r;
                i0[j + 2 * q] = y2i;
                r0[j + 3 * q] = y3r;
                i0[j + 3 * q] = y3i;
                continue;
            }

            const float w1r = twRe[j], w1i = twIm[j];
            const float w2r = twRe[q + j], w2i = twIm[q + j];
            const float w3r = twRe[2 * q + j], w3i = twIm[2 * q + j];
            r0[j + q] = y1r * w1r - y1i * w1i;
            i0[j + q] = y1r * w1i + y1i * w1r;
            r0[j + 2 * q] = y2r * w2r - y2i * w2i;
            i0[j + 2 * q] = y2r * w2i + y2i * w2r;
            r0[j + 3 * q] = y3r * w3r - y3i * w3i;
            i0[j + 3 * q] = y3r * w3i + y3i * w3r;
        }
    }
}

// The conjugate transpose of forwardRadix4: conjugate twiddles first, then a 4-point
// transform with kernel +i.
TORVELL_KERNEL_INLINE void inverseRadix4 (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length,
                                          uint32_t span, const float* __restrict twRe, const float* __restrict twIm)
{
    if (stageInLanes<false, 4> (re, im, base, length, span, twRe, twIm))
        return;
    if (span == 4)
        return fourPointStage<false> (re, im, base, length);
    const uint32_t q = span / 4;
    for (uint32_t block = base; block < base + length; block += span)
    {
        float* r0 = re + block;
        float* i0 = im + block;
        for (uint32_t j = 0; j < q; ++j)
        {
            const float ar = r0[j], ai = i0[j];
            float br = r0[j + q], bi = i0[j + q];
            float cr = r0[j + 2 * q], ci = i0[j + 2 * q];
            float dr = r0[j + 3 * q], di = i0[j + 3 * q];

            if (span != 4)
            {
                const float w1r = twRe[j], w1i = twIm[j];
                const float w2r = twRe[q + j], w2i = twIm[q + j];
                const float w3r = twRe[2 * q + j], w3i = twIm[2 * q + j];
                const float b2r = br * w1r + bi * w1i, b2i = bi * w1r - br * w1i;
                const float c2r = cr * w2r + ci * w2i, c2i = ci * w2r - cr * w2i;
                const float d2r = dr * w3r + di * w3i, d2i = di * w3r - dr * w3i;
                br = b2r, bi = b2i, cr = c2r, ci = c2i, dr = d2r, di = d2i;
            }

            const float t0r = ar + cr, t0i = ai + ci;
            const float t1r = ar - cr, t1i = ai - ci;
            const float t2r = br + dr, t2i = bi + di;
            const float t3r = br - dr, t3i = bi - di;

            // x0 = t0 + t2, x1 = t1 + i t3, x2 = t0 - t2, x3 = t1 - i t3.
            r0[j] = t0r + t2r;
            i0[j] = t0i + t2i;
            r0[j + q] = t1r - t3i;
            i0[j + q] = t1i + t3r;
            r0[j + 2 * q] = t0r - t2r;
            i0[j + 2 * q] = t0i - t2i;
            r0[j + 3 * q] = t1r + t3i;
            i0[j + 3 * q] = t1i - t3r;
        }
    }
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
