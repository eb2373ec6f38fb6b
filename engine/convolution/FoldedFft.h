#pragma once

#include "convolution/ConvolutionKernels.h"

#include <cstdint>

namespace torvell
{

// Folded, twisted complex FFT used by the partitioned convolvers.
//
// A real frame of 2B samples is folded into B complex values (z[n] = frame[n] + i frame[n + B]),
// twisted by e^(i pi n / 2B) and transformed with a B-point complex FFT. Multiplying two such
// spectra bin by bin and transforming back gives their 2B-point negacyclic convolution; with one
// operand zero in its second half, the second half of that result is the overlap-save output.
//
// Spectra are split: B real parts in one array, B imaginary parts in another.
//
// Transform: radix-4 decimation in frequency, with one radix-2 stage first when log2(B) is odd.
// Forward uses kernel e^(-2 pi i k n / B) and inverse e^(+2 pi i k n / B); neither scales.
// The forward transform leaves its bins in digit-reversed order: with stage radices
// r1, r2, ... (r1 = 2 or 4, the rest 4), frequency k = k1 + r1 k2 + r1 r2 k3 + ... sits at
// position k1 (B / r1) + k2 (B / (r1 r2)) + ... The inverse takes the bins in that order and
// returns time samples in natural order, so products are formed bin by bin without reordering.
//
// Split form, for spreading one transform over several calls: the forward transform is
// forwardFirstPass followed by forwardSubTransform(q) for q = 0..subTransformCount - 1 (each on
// its own contiguous B / r1 block, any order); the inverse is inverseSubTransform(q) for every q
// followed by inverseLastPass. The results are bit-identical to forward and inverse.
//
// All tables are computed in double precision and stored as floats. They live inline in the
// caller's record: nothing is allocated, and prepare() is the only place that evaluates cos/sin.
// prepare() also picks the loops for this processor's instruction set (ConvolutionKernels.h).

constexpr uint32_t maxFoldedFftSize = 1024;

namespace foldedfft
{
// The tables of FoldedFft<B> and its count of sub-transforms; n is the transform size, a power of
// two 1..1024. Its loops are the kernels of ConvolutionKernels.h.
void fillTables (uint32_t n, float* twistCos, float* twistSin, float* twiddleRe, float* twiddleIm);
uint32_t subTransformCount (uint32_t n);
} // namespace foldedfft

// Tables and operations of one B-point folded transform. Call prepare() once before use.
template <uint32_t B>
struct FoldedFft
{
    static_assert (B >= 1 && B <= maxFoldedFftSize && (B & (B - 1)) == 0,
                   "transform size must be a power of two up to 1024");

    static constexpr uint32_t size = B;

    // Each table starts a cache line, so that the passes' vector loads never straddle two.
    alignas (64) float twistCos[B] = {}; // cos(pi n / 2B)
    alignas (64) float twistSin[B] = {}; // sin(pi n / 2B)
    alignas (64) float twiddleRe[B] = {}; // per-stage twiddles Re e^(-2 pi i k j / L), k = 1..3, contiguous by stage
    alignas (64) float twiddleIm[B] = {}; // matching imaginary parts
    const ConvolutionKernels* kernels = &kernelsFor<ConvolutionKernels> (InstructionSet::baseline);

    void prepare()
    {
        foldedfft::fillTables (B, twistCos, twistSin, twiddleRe, twiddleIm);
        kernels = &kernelsFor<ConvolutionKernels> (chosenInstructionSet());
    }

    // frame: 2B real samples (older half first). Writes the folded, twisted B complex values.
    void foldAndTwist (const float* frame, float* re, float* im) const
    {
        kernels->foldAndTwist (B, twistCos, twistSin, frame, re, im);
    }

    // Fold, twist and forward-transform a 2B-sample frame into a spectrum.
    void transformFrame (const float* frame, float* re, float* im) const
    {
        kernels->transformFrame (B, twistCos, twistSin, twiddleRe, twiddleIm, frame, re, im);
    }

    // inverse() then untwistSecondHalf(): the overlap-save output of a spectrum. re and im are
    // left as scratch.
    void inverseSecondHalf (float* re, float* im, float* out) const
    {
        kernels->inverseSecondHalf (B, twistCos, twistSin, twiddleRe, twiddleIm, re, im, out);
    }

    // After inverse(): the second half of the 2B-point result, B samples (overlap-save output).
    void untwistSecondHalf (const float* re, const float* im, float* out) const
    {
        kernels->untwistSecondHalf (B, twistCos, twistSin, re, im, out);
    }

    // After inverse(): the whole 2B-point negacyclic result, first half then second.
    void untwistBothHalves (const float* re, const float* im, float* out) const
    {
        kernels->untwistBothHalves (B, twistCos, twistSin, re, im, out);
    }

    void forward (float* re, float* im) const { kernels->forward (B, twiddleRe, twiddleIm, re, im); }
    void inverse (float* re, float* im) const { kernels->inverse (B, twiddleRe, twiddleIm, re, im); }

    static uint32_t subTransformCount() { return foldedfft::subTransformCount (B); }

    void forwardFirstPass (float* re, float* im) const
    {
        kernels->forwardFirstPass (B, twiddleRe, twiddleIm, re, im);
    }
    void forwardSubTransform (float* re, float* im, uint32_t q) const
    {
        kernels->forwardSubTransform (B, twiddleRe, twiddleIm, re, im, q);
    }
    void inverseSubTransform (float* re, float* im, uint32_t q) const
    {
        kernels->inverseSubTransform (B, twiddleRe, twiddleIm, re, im, q);
    }
    void inverseLastPass (float* re, float* im) const
    {
        kernels->inverseLastPass (B, twiddleRe, twiddleIm, re, im);
    }
};

} // namespace torvell
