#include "convolution/ConvolutionKernels.h"

#include "convolution/FoldedFftPasses.h"
#include "convolution/RegisterTransform32.h"

#include <type_traits>

// The loops of the partitioned convolutions: the folded transform's entries and the per-bin and
// per-tap sums, built once per instruction set. The paths may differ in the last bits (the AVX2
// build fuses multiply-adds); each is deterministic.
namespace torvell
{

namespace
{

using namespace foldedfft::passes;

// The widest lanes the loops use: eight floats where the kernel is built for registers that hold
// them, else four.
using WideLanes = std::conditional_t<kernelSet == InstructionSet::baseline, Float4, Float8>;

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

// The first pass of the forward transform, or the last of the inverse: radix 2 or 4 over all n.
template <bool Forward>
TORVELL_FORCE_INLINE inline void outerPassAt (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    const uint32_t radix = firstRadix (n);
    if (radix == 2)
        Forward ? forwardRadix2 (re, im, 0, n, n, twRe, twIm) : inverseRadix2 (re, im, 0, n, n, twRe, twIm);
    else if (radix == 4)
        Forward ? forwardRadix4 (re, im, 0, n, n, twRe, twIm) : inverseRadix4 (re, im, 0, n, n, twRe, twIm);
}

// The radix-4 stages of a sub-transform of size N's transform over [base, base + length): one
// sub-transform, or all of them at once (the same bits as one after the other, in longer loops).
template <bool Forward, uint32_t N>
TORVELL_FORCE_INLINE inline void innerStagesOf (const float* twRe, const float* twIm, float* re, float* im,
                                                uint32_t base, uint32_t length)
{
    if constexpr (Forward)
        forwardStagesFrom<N, N / firstRadix (N), WideLanes> (twRe, twIm, re, im, base, length);
    else
        inverseStagesFrom<N, 4, WideLanes> (twRe, twIm, re, im, base, length);
}

template <bool Forward>
TORVELL_FORCE_INLINE inline void innerStagesAt (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                                uint32_t base, uint32_t length)
{
    // The sizes the convolvers use, with constant spans.
    switch (n)
    {
        case 32: return innerStagesOf<Forward, 32> (twRe, twIm, re, im, base, length);
        case 256: return innerStagesOf<Forward, 256> (twRe, twIm, re, im, base, length);
        case 1024: return innerStagesOf<Forward, 1024> (twRe, twIm, re, im, base, length);
        default: break;
    }
    const uint32_t subLength = n / firstRadix (n);
    for (uint32_t k = 4; k <= subLength; k *= 4)
    {
        const uint32_t span = Forward ? subLength * 4 / k : k; // forward from the longest span down
        const uint32_t offset = twiddleOffset (n, span);
        if (Forward)
            forwardRadix4 (re, im, base, length, span, twRe + offset, twIm + offset);
        else
            inverseRadix4 (re, im, base, length, span, twRe + offset, twIm + offset);
    }
}

template <bool Forward>
TORVELL_FORCE_INLINE inline void subTransformAt (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                                 uint32_t q)
{
    const uint32_t radix = firstRadix (n);
    const uint32_t length = n / radix;
    if (q < radix)
        innerStagesAt<Forward> (n, twRe, twIm, re, im, q * length, length);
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
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { outerPassAt<true> (size, twRe, twIm, re, im); });
}

TORVELL_KERNEL_ENTRY void forwardSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                               uint32_t q)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { subTransformAt<true> (size, twRe, twIm, re, im, q); });
}

TORVELL_KERNEL_ENTRY void inverseSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                               uint32_t q)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { subTransformAt<false> (size, twRe, twIm, re, im, q); });
}

TORVELL_KERNEL_ENTRY void inverseLastPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { outerPassAt<false> (size, twRe, twIm, re, im); });
}

TORVELL_FORCE_INLINE inline void forwardAt (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    outerPassAt<true> (n, twRe, twIm, re, im);
    innerStagesAt<true> (n, twRe, twIm, re, im, 0, n);
}

TORVELL_FORCE_INLINE inline void inverseAt (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    innerStagesAt<false> (n, twRe, twIm, re, im, 0, n);
    outerPassAt<false> (n, twRe, twIm, re, im);
}

TORVELL_KERNEL_ENTRY void forward (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { forwardAt (size, twRe, twIm, re, im); });
}

TORVELL_KERNEL_ENTRY void inverse (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE { inverseAt (size, twRe, twIm, re, im); });
}

// The 32-point transform (the short stages' size) stays in registers where they hold eight
// floats; every other size and instruction set goes pass by pass. V is the kernel's WideLanes.
template <typename V>
TORVELL_FORCE_INLINE inline void transformFrameWith (uint32_t n, const float* twistCos, const float* twistSin,
                                                     const float* twRe, const float* twIm, const float* frame,
                                                     float* re, float* im)
{
    if constexpr (std::is_same_v<V, Float8>)
        if (n == 32)
            return transformFrame32<V> (twistCos, twistSin, twRe, twIm, frame, re, im);
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE {
        foldAndTwistAt (size, twistCos, twistSin, frame, re, im);
        forwardAt (size, twRe, twIm, re, im);
    });
}

template <typename V>
TORVELL_FORCE_INLINE inline void inverseSecondHalfWith (uint32_t n, const float* twistCos, const float* twistSin,
                                                        const float* twRe, const float* twIm, float* re, float* im,
                                                        float* out)
{
    if constexpr (std::is_same_v<V, Float8>)
        if (n == 32)
            return inverseSecondHalf32<V> (twistCos, twistSin, twRe, twIm, re, im, out);
    atConstantSize (n, [&] (uint32_t size) TORVELL_FORCE_INLINE {
        inverseAt (size, twRe, twIm, re, im);
        untwistSecondHalfAt (size, twistCos, twistSin, re, im, out);
    });
}

TORVELL_KERNEL_ENTRY void transformFrame (uint32_t n, const float* twistCos, const float* twistSin, const float* twRe,
                                          const float* twIm, const float* frame, float* re, float* im)
{
    transformFrameWith<WideLanes> (n, twistCos, twistSin, twRe, twIm, frame, re, im);
}

TORVELL_KERNEL_ENTRY void inverseSecondHalf (uint32_t n, const float* twistCos, const float* twistSin,
                                             const float* twRe, const float* twIm, float* re, float* im, float* out)
{
    inverseSecondHalfWith<WideLanes> (n, twistCos, twistSin, twRe, twIm, re, im, out);
}

// The products go in chunks of bins whose sums stay in registers over all the partitions. One
// register's worth of bins from k of one partition's product, added to the sums r and i.
template <typename V>
TORVELL_FORCE_INLINE inline void addProduct (V& r, V& i, const float* x, const float* h, uint32_t bins, uint32_t k)
{
    V a, b, c, d;
    loadComplex (a, b, x + k, x + bins + k);
    loadComplex (c, d, h + k, h + bins + k);
    r += a * c - b * d;
    i += a * d + b * c;
}

template <typename V>
TORVELL_FORCE_INLINE inline void startSums (V& r, V& i, const float* accRe, const float* accIm, bool accumulate)
{
    r = V {};
    i = V {};
    if (accumulate)
        loadComplex (r, i, accRe, accIm);
}

// Bins k0 .. k0 + G w - 1 of the sum of products, w the lanes of V and G one, two or four
// registers, each bin's products added in partition order.
template <typename V, uint32_t G>
TORVELL_FORCE_INLINE inline void sumOfProductsChunk (uint32_t bins, uint32_t count, const float* const* x,
                                                     const float* const* h, float* __restrict accRe,
                                                     float* __restrict accIm, bool accumulate, uint32_t k0)
{
    static_assert (G == 1 || G == 2 || G == 4, "one register, two or four");
    constexpr uint32_t w = sizeof (V) / sizeof (float);
    V r0, i0, r1, i1, r2, i2, r3, i3;
    startSums (r0, i0, accRe + k0, accIm + k0, accumulate);
    if constexpr (G >= 2)
        startSums (r1, i1, accRe + k0 + w, accIm + k0 + w, accumulate);
    if constexpr (G == 4)
    {
        startSums (r2, i2, accRe + k0 + 2 * w, accIm + k0 + 2 * w, accumulate);
        startSums (r3, i3, accRe + k0 + 3 * w, accIm + k0 + 3 * w, accumulate);
    }
    for (uint32_t p = 0; p < count; ++p)
    {
        addProduct (r0, i0, x[p], h[p], bins, k0);
        if constexpr (G >= 2)
            addProduct (r1, i1, x[p], h[p], bins, k0 + w);
        if constexpr (G == 4)
        {
            addProduct (r2, i2, x[p], h[p], bins, k0 + 2 * w);
            addProduct (r3, i3, x[p], h[p], bins, k0 + 3 * w);
        }
    }
    storeComplex (accRe + k0, accIm + k0, r0, i0);
    if constexpr (G >= 2)
        storeComplex (accRe + k0 + w, accIm + k0 + w, r1, i1);
    if constexpr (G == 4)
    {
        storeComplex (accRe + k0 + 2 * w, accIm + k0 + 2 * w, r2, i2);
        storeComplex (accRe + k0 + 3 * w, accIm + k0 + 3 * w, r3, i3);
    }
}

// acc = (acc if accumulate, else 0) + sum over p < count of x[p] * h[p], bin by bin over
// [first, last). Each spectrum is `bins` real parts followed by `bins` imaginary parts.
TORVELL_KERNEL_ENTRY void sumOfProducts (uint32_t bins, uint32_t first, uint32_t last, uint32_t count,
                                         const float* const* x, const float* const* h, float* __restrict accRe,
                                         float* __restrict accIm, bool accumulate)
{
    // Chunks of 16 bins: with more sums held at once the compiler reloads operands it could keep.
    constexpr uint32_t w = sizeof (WideLanes) / sizeof (float);
    constexpr uint32_t chunk = 16;
    uint32_t k = first;
    for (; k + chunk <= last; k += chunk)
        sumOfProductsChunk<WideLanes, chunk / w> (bins, count, x, h, accRe, accIm, accumulate, k);
    for (; k + w <= last; k += w)
        sumOfProductsChunk<WideLanes, 1> (bins, count, x, h, accRe, accIm, accumulate, k);
    for (; k < last; ++k)
        sumOfProductsChunk<float, 1> (bins, count, x, h, accRe, accIm, accumulate, k);
}

// Bins k0 .. k0 + G w - 1 (G one or two registers) of the sums for two responses: each input
// register is loaded once for both.
template <typename V, uint32_t G>
TORVELL_FORCE_INLINE inline void sumOfProductsPairChunk (uint32_t bins, uint32_t count, const float* const* x,
                                                         const float* const* h0, const float* const* h1,
                                                         float* __restrict acc0Re, float* __restrict acc0Im,
                                                         float* __restrict acc1Re, float* __restrict acc1Im, uint32_t k0)
{
    static_assert (G == 1 || G == 2, "one register or two");
    constexpr uint32_t w = sizeof (V) / sizeof (float);
    V r00 {}, i00 {}, r01 {}, i01 {}, r10 {}, i10 {}, r11 {}, i11 {};
    for (uint32_t p = 0; p < count; ++p)
    {
        addProduct (r00, i00, x[p], h0[p], bins, k0);
        addProduct (r10, i10, x[p], h1[p], bins, k0);
        if constexpr (G == 2)
        {
            addProduct (r01, i01, x[p], h0[p], bins, k0 + w);
            addProduct (r11, i11, x[p], h1[p], bins, k0 + w);
        }
    }
    storeComplex (acc0Re + k0, acc0Im + k0, r00, i00);
    storeComplex (acc1Re + k0, acc1Im + k0, r10, i10);
    if constexpr (G == 2)
    {
        storeComplex (acc0Re + k0 + w, acc0Im + k0 + w, r01, i01);
        storeComplex (acc1Re + k0 + w, acc1Im + k0 + w, r11, i11);
    }
}

TORVELL_KERNEL_ENTRY void sumOfProductsPair (uint32_t bins, uint32_t first, uint32_t last, uint32_t count,
                                             const float* const* x, const float* const* h0, const float* const* h1,
                                             float* __restrict acc0Re, float* __restrict acc0Im,
                                             float* __restrict acc1Re, float* __restrict acc1Im)
{
    constexpr uint32_t w = sizeof (WideLanes) / sizeof (float);
    uint32_t k = first;
    for (; k + 2 * w <= last; k += 2 * w)
        sumOfProductsPairChunk<WideLanes, 2> (bins, count, x, h0, h1, acc0Re, acc0Im, acc1Re, acc1Im, k);
    for (; k + w <= last; k += w)
        sumOfProductsPairChunk<WideLanes, 1> (bins, count, x, h0, h1, acc0Re, acc0Im, acc1Re, acc1Im, k);
    for (; k < last; ++k)
        sumOfProductsPairChunk<float, 1> (bins, count, x, h0, h1, acc0Re, acc0Im, acc1Re, acc1Im, k);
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

// The outputs go a register's worth at a time, then four, the rest one by one. Every width gives
// each output the same bits.

TORVELL_KERNEL_ENTRY void headRun (const float* taps, const float* window, const float* tail, float* y, uint32_t count)
{
    constexpr uint32_t width = sizeof (WideLanes) / sizeof (float);
    uint32_t j = 0;
    for (; j + width <= count; j += width)
        headLanes<WideLanes> (taps, window, tail, y, j);
    if constexpr (width > 4)
        for (; j + 4 <= count; j += 4)
            headLanes<Float4> (taps, window, tail, y, j);
    for (; j < count; ++j)
        headLanes<float> (taps, window, tail, y, j);
}

} // namespace

TORVELL_KERNEL_TABLE (ConvolutionKernels) = {
    foldAndTwist,     untwistSecondHalf,   untwistBothHalves,   forward,         transformFrame,
    inverseSecondHalf, inverse,            forwardFirstPass,    forwardSubTransform,
    inverseSubTransform, inverseLastPass,  sumOfProducts,       sumOfProductsPair, dot32,           dot32Pair,
    headRun,
};

} // namespace torvell
