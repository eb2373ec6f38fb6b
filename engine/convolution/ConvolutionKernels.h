#pragma once

#include "isa/Kernels.h"

#include <cstdint>

namespace torvell
{

// The loops of the partitioned convolutions, built once per instruction set (ConvolutionKernels.cpp).
// A convolver picks its table when it is prepared; the paths may differ in the last bits (the
// newer one fuses multiply-adds), each is deterministic.
struct ConvolutionKernels
{
    // The folded transform of FoldedFft.h; n is the transform size.
    void (*foldAndTwist) (uint32_t n, const float* twistCos, const float* twistSin, const float* frame, float* re,
                          float* im);
    void (*untwistSecondHalf) (uint32_t n, const float* twistCos, const float* twistSin, const float* re,
                               const float* im, float* out);
    void (*untwistBothHalves) (uint32_t n, const float* twistCos, const float* twistSin, const float* re,
                               const float* im, float* out);
    void (*forward) (uint32_t n, const float* twRe, const float* twIm, float* re, float* im);
    // foldAndTwist then forward, from the frame to the spectrum.
    void (*transformFrame) (uint32_t n, const float* twistCos, const float* twistSin, const float* twRe,
                            const float* twIm, const float* frame, float* re, float* im);
    // inverse then untwistSecondHalf; re and im are left as scratch.
    void (*inverseSecondHalf) (uint32_t n, const float* twistCos, const float* twistSin, const float* twRe,
                               const float* twIm, float* re, float* im, float* out);
    void (*inverse) (uint32_t n, const float* twRe, const float* twIm, float* re, float* im);
    void (*forwardFirstPass) (uint32_t n, const float* twRe, const float* twIm, float* re, float* im);
    void (*forwardSubTransform) (uint32_t n, const float* twRe, const float* twIm, float* re, float* im, uint32_t q);
    void (*inverseSubTransform) (uint32_t n, const float* twRe, const float* twIm, float* re, float* im, uint32_t q);
    void (*inverseLastPass) (uint32_t n, const float* twRe, const float* twIm, float* re, float* im);

    // acc = (acc if accumulate, else 0) + sum over p < count of x[p] * h[p], bin by bin, for the
    // bins first .. last - 1; each spectrum is `bins` real parts followed by `bins` imaginary parts.
    void (*sumOfProducts) (uint32_t bins, uint32_t first, uint32_t last, uint32_t count, const float* const* x,
                           const float* const* h, float* accRe, float* accIm, bool accumulate);

    // The same sums for two responses over the same inputs, from zero: acc0 takes the products
    // with h0, acc1 those with h1, each bin's the bits sumOfProducts gives it.
    void (*sumOfProductsPair) (uint32_t bins, uint32_t first, uint32_t last, uint32_t count, const float* const* x,
                               const float* const* h0, const float* const* h1, float* acc0Re, float* acc0Im,
                               float* acc1Re, float* acc1Im);

    // 32-tap dot products: one, and two sharing the window b (y[0] with a0, y[1] with a1).
    float (*dot32) (const float* a, const float* b);
    void (*dot32Pair) (const float* a0, const float* a1, const float* b, float* y);

    // A direct-form head over a run of outputs: y[j] = dot32 (taps, window + j + 1) + tail[j] for
    // j < count, each output exactly as dot32 gives it.
    void (*headRun) (const float* taps, const float* window, const float* tail, float* y, uint32_t count);
};

TORVELL_KERNEL_TABLES (ConvolutionKernels)

} // namespace torvell
