/*
 * Builds the inline loops of the transform passes and spectral products into callable functions
 * and gathers them in one table of function pointers per instruction set. The baseline table
 * borrows its transform entries from foldedfft, while the AVX2 table wraps every loop itself.
 * FoldedFft::prepare() keeps the address of a table, which stays valid because both have static
 * storage.
 */
#include "convolution/ConvolutionKernels.h"

#include "convolution/FoldedFft.h"
#include "convolution/SpectralProducts.h"

namespace torvell
{

namespace
{

// The baseline transform is FoldedFft.cpp's; only the products are built here.
void sumOfProductsBaseline (uint32_t bins, uint32_t count, const float* const* x, const float* const* h, float* accRe,
                            float* accIm, bool accumulate)
{
    // The loop declares accRe and accIm __restrict, so they must not overlap the input spectra.
    spectral::sumOfProducts (bins, count, x, h, accRe, accIm, accumulate);
}

float dot32Baseline (const float* a, const float* b) { return spectral::dot32 (a, b); }

void dot32PairBaseline (const float* a0, const float* a1, const float* b, float* y)
{
    spectral::dot32Pair (a0, a1, b, y);
}

// Entries match the struct's members by position. forward, inverse, forwardFirstPass and
// inverseLastPass share one signature, so swapping them would compile and run the wrong pass.
const ConvolutionKernels baselineKernels {
    foldedfft::foldAndTwist,      foldedfft::untwistSecondHalf,   foldedfft::untwistBothHalves, foldedfft::forward,
    foldedfft::inverse,           foldedfft::forwardFirstPass,    foldedfft::forwardSubTransform,
    foldedfft::inverseSubTransform, foldedfft::inverseLastPass, sumOfProductsBaseline,
    dot32Baseline,                dot32PairBaseline,
};

#if TORVELL_HAS_AVX2_PATH
namespace avx2
{
using namespace foldedfft;

TORVELL_AVX2_FMA void foldAndTwist (uint32_t n, const float* c, const float* s, const float* frame, float* re, float* im)
{
    // Without passes:: the name would find this wrapper, which hides the foldedfft one, and
    // recurse.
    passes::foldAndTwist (n, c, s, frame, re, im);
}

TORVELL_AVX2_FMA void untwistSecondHalf (uint32_t n, const float* c, const float* s, const float* re, const float* im,
                                         float* out)
{
    passes::untwistSecondHalf (n, c, s, re, im, out);
}

TORVELL_AVX2_FMA void untwistBothHalves (uint32_t n, const float* c, const float* s, const float* re, const float* im,
                                         float* out)
{
    passes::untwistBothHalves (n, c, s, re, im, out);
}

TORVELL_AVX2_FMA void forward (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    passes::forward (n, twRe, twIm, re, im);
}

TORVELL_AVX2_FMA void inverse (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    passes::inverse (n, twRe, twIm, re, im);
}

TORVELL_AVX2_FMA void forwardFirstPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    passes::forwardFirstPass (n, twRe, twIm, re, im);
}

TORVELL_AVX2_FMA void forwardSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                           uint32_t q)
{
    // For n = 32 the first radix is 2, so q = 0 covers elements 0..15 and q = 1 covers 16..31; a
    // larger q returns without touching the data.
    passes::forwardSubTransform (n, twRe, twIm, re, im, q);
}

TORVELL_AVX2_FMA void inverseSubTransform (uint32_t n, const float* twRe, const float* twIm, float* re, float* im,
                                           uint32_t q)
{
    passes::inverseSubTransform (n, twRe, twIm, re, im, q);
}

TORVELL_AVX2_FMA void inverseLastPass (uint32_t n, const float* twRe, const float* twIm, float* re, float* im)
{
    passes::inverseLastPass (n, twRe, twIm, re, im);
}

TORVELL_AVX2_FMA void sumOfProducts (uint32_t bins, uint32_t count, const float* const* x, const float* const* h,
                                     float* accRe, float* accIm, bool accumulate)
{
    spectral::sumOfProducts (bins, count, x, h, accRe, accIm, accumulate);
}

TORVELL_AVX2_FMA float dot32 (const float* a, const float* b) { return spectral::dot32 (a, b); }

TORVELL_AVX2_FMA void dot32Pair (const float* a0, const float* a1, const float* b, float* y)
{
    spectral::dot32Pair (a0, a1, b, y);
}

// Each transform name finds the avx2 wrapper, which hides the baseline function made visible by
// the using directive. Without that wrapper the table would still compile, but hold the baseline
// loop.
const ConvolutionKernels kernels {
    foldAndTwist,        untwistSecondHalf, untwistBothHalves, forward,       inverse,   forwardFirstPass, forwardSubTransform,
    inverseSubTransform, inverseLastPass,   sumOfProducts, dot32,     dot32Pair,
};
} // namespace avx2
#endif

} // namespace

const ConvolutionKernels& convolutionKernelsFor (InstructionSet set)
{
#if TORVELL_HAS_AVX2_PATH
    // The processor is not checked here, so the caller must pass avx2Fma only where those
    // instructions can run.
    if (set == InstructionSet::avx2Fma)
        return avx2::kernels;
#endif
    (void) set;
    return baselineKernels;
}

} // namespace torvell
