#include "convolution/ConvolutionKernels.h"

#include "convolution/FoldedFftPasses.h"

#include <type_traits>

// The loops of the partitioned convolutions: the folded transform's entries and the per-bin and
// per-tap sums, built once per instruction set. The paths may differ in the last bits (the AVX2
// build fuses multiply-adds); each is deterministic.
namespace torvell
{

namespace
{

using namespace foldedfft::passes;

// Calls f with the transform size: the sizes the convolvers use as constants, so that each gets
// its own loops with every span, offset and width folded in, any other size as it comes.
template <typename F>
TORVELL_FORCE_INLINE inline void atConstantSize (uint32_t n, F f)
{
    switch (n)
    {
        case 32: return f (32u);
        case 256: return f (256u);
        case 1024: return f (1024u);
        default: return f (n);
    }
}

TORVELL_FORCE_INLINE inline void foldAndTwistAt (uint32_t n, const float* __restrict twistCos,
                                                 const float* __restrict twistSin, const float* __restrict frame,
                                                 float* __restrict re, float* __restrict im)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        const float a = frame[i];
        const float b = frame[i + n];
        re[i] = a * twistCos[i] - b * twistSin[i];
        im[i] = a * twistSin[i] + b * twistCos[i];
    }
}

TORVELL_FORCE_INLINE inline void untwistSecondHalfAt (uint32_t n, const float* __restrict twistCos,
                                                      const float* __restrict twistSin, const float* __restrict re,
                                                      const float* __restrict im, float* __restrict out)
{
    for (uint32_t i = 0; i < n; ++i)
        out[i] = twistCos[i] * im[i] - twistSin[i] * re[i];
}

TORVELL_FORCE_INLINE inline void untwistBothHalvesAt (uint32_t n, const float* __restrict twistCos,
                                                      const float* __restrict twistSin, const float* __restrict re,
                                                      const float* __restrict im, float* __restrict out)
{
    for (uint32_t i = 0; i < n; ++i)
    {
        out[i] = twistCos[i] * re[i] + twistSin[i] * im[i];
        out[i + n] = twistCos[i] * im[i] - twistSin[i] * re[i];
    }
}

TORVELL_FORCE_INLINE inline void forwardFirstPassAt (uint32_t n, const float* twRe, const float* twIm, float* re,
                                                     float* im)
{
    const uint32_t radix = firstRadix (n);
    if (radix == 2)
        forwardRadix2 (re, im, 0, n, n, twRe, twIm);
    else if (radix == 4)
        forwardRadix4 (re, im, 0, n, n, twRe, twIm);
}

TORVELL_FORCE_INLINE inline void forwardSubTransformAt (uint32_t n, const float* twRe, const float* twIm, float* re,
                                                        float* im, uint32_t q)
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

TORVELL_FORCE_INLINE inline void inverseSubTransformAt (uint32_t n, const float* twRe, const float* twIm, float* re,
                                                        float* im, uint32_t q)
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

TORVELL_FORCE_INLINE inline void inverseLastPassAt (uint32_t n, const float* twRe, const float* twIm, float* re,
                                                    float* im)
{
    const uint32_t radix = firstRadix (n);
    if (radix == 2)
        inverseRadix2 (re, im, 0, n, n, twRe, twIm);
    else if (radix == 4)
        inverseRadix4 (re, im, 0, n, n, twRe, twIm);
}

TORVELL_KERNEL_ENTRY void foldAndTwist (uint32_t n, const float* twistCos, const float* twistSin, const float* frame,
                                        float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { foldAndTwistAt (size, twistCos, twistSin, frame, re, im); });
}

TORVELL_KERNEL_ENTRY void untwistSecondHalf (uint32_t n, const float* twistCos, const float* twistSin, const float* re,
                                             const float* im, float* out)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { untwistSecondHalfAt (size, twistCos, twistSin, re, im, out); });
}

TORVELL_KERNEL_ENTRY void untwistBothHalves (uint32_t n, const float* twistCos, const float* twistSin, const float* re,
                                             const float* im, float* out)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { untwistBothHalvesAt (size, twistCos, twistSin, re, im, out); });
}

TORVELL_KERNEL_ENTRY void forwardFirstPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { forwardFirstPassAt (size, twRe, twIm, re, im); });
}

TORVELL_KERNEL_ENTRY void forwardSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                               uint32_t q)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { forwardSubTransformAt (size, twRe, twIm, re, im, q); });
}

TORVELL_KERNEL_ENTRY void inverseSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                               uint32_t q)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { inverseSubTransformAt (size, twRe, twIm, re, im, q); });
}

TORVELL_KERNEL_ENTRY void inverseLastPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { inverseLastPassAt (size, twRe, twIm, re, im); });
}

TORVELL_KERNEL_ENTRY void forward (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE {
        forwardFirstPassAt (size, twRe, twIm, re, im);
        for (uint32_t q = 0; q < subTransformCount (size); ++q)
            forwardSubTransformAt (size, twRe, twIm, re, im, q);
    });
}

TORVELL_KERNEL_ENTRY void inverse (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE {
        for (uint32_t q = 0; q < subTransformCount (size); ++q)
            inverseSubTransformAt (size, twRe, twIm, re, im, q);
        inverseLastPassAt (size, twRe, twIm, re, im);
    });
}

// acc = (acc if accumulate, else 0) + sum over p < count of x[p] * h[p], bin by bin. Each spectrum
// is `bins` real parts followed by `bins` imaginary parts. The bins go in chunks whose sums stay in
// registers over all the partitions; each bin adds its products in partition order.
TORVELL_KERNEL_ENTRY void sumOfProducts (uint32_t bins, uint32_t count, const float* const* x, const float* const* h,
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

// Sum of a[k] b[k] over 32 taps in eight interleaved partial sums, added up in a fixed order:
// for V wider than a float, the dot products of the windows b, b + 1, ... side by side, lane i
// the one of b + i, each lane's operations those of the plain float.
template <typename V>
TORVELL_FORCE_INLINE inline void dotLanes (const float* a, const float* b, V& y)
{
    V acc[8] = {};
    for (uint32_t k = 0; k < 32; k += 8)
        for (uint32_t j = 0; j < 8; ++j)
        {
            V window;
            loadLanes (window, b + k + j);
            acc[j] += window * a[k + j];
        }
    y = ((acc[0] + acc[4]) + (acc[2] + acc[6])) + ((acc[1] + acc[5]) + (acc[3] + acc[7]));
}

TORVELL_KERNEL_ENTRY float dot32 (const float* a, const float* b)
{
    float y;
    dotLanes (a, b, y);
    return y;
}

// Two 32-tap dot products of the same window: y[0] with taps a0, y[1] with taps a1. (Written as
// one loop over both, the compiler shuffles the taps apart and takes eight times as long.)
TORVELL_KERNEL_ENTRY void dot32Pair (const float* a0, const float* a1, const float* b, float* y)
{
    y[0] = dot32 (a0, b);
    y[1] = dot32 (a1, b);
}

// Outputs j0, j0 + 1, ... of a head run, as many as V has lanes.
template <typename V>
TORVELL_FORCE_INLINE inline void headLanes (const float* taps, const float* window, const float* tail, float* y,
                                            uint32_t j0)
{
    V sum, t;
    dotLanes (taps, window + j0 + 1, sum);
    loadLanes (t, tail + j0);
    sum += t;
    storeLanes (y + j0, sum);
}

// The outputs go eight at a time where a register holds eight floats, else four; the rest one by
// one. Every width gives each output the same bits.
using HeadRunLanes = std::conditional_t<kernelSet == InstructionSet::baseline, Float4, Float8>;

TORVELL_KERNEL_ENTRY void headRun (const float* taps, const float* window, const float* tail, float* y, uint32_t count)
{
    constexpr uint32_t width = sizeof (HeadRunLanes) / sizeof (float);
    uint32_t j = 0;
    for (; j + width <= count; j += width)
        headLanes<HeadRunLanes> (taps, window, tail, y, j);
    if constexpr (width > 4)
        for (; j + 4 <= count; j += 4)
            headLanes<Float4> (taps, window, tail, y, j);
    for (; j < count; ++j)
        headLanes<float> (taps, window, tail, y, j);
}

} // namespace

TORVELL_KERNEL_TABLE (ConvolutionKernels) = {
    foldAndTwist,        untwistSecondHalf, untwistBothHalves, forward, inverse, forwardFirstPass, forwardSubTransform,
    inverseSubTransform, inverseLastPass,   sumOfProducts,     dot32,   dot32Pair,        headRun,
};

} // namespace torvell
