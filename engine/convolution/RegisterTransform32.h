#pragma once

#include "convolution/FoldedFftPasses.h"

#include <cstdint>

// The 32-point folded transform with its fold and twist (forward) or its untwist (inverse) held
// in eight-lane registers from the frame to the spectrum and back: the 32 bins are four registers
// of real parts and four of imaginary parts, and nothing goes through memory between the passes.
// Each bin's arithmetic is that of the pass-by-pass transform (foldAndTwist, the radix-2 stage,
// then spans 16 and 4; the inverse in reverse, then untwistSecondHalf), so the bits are the same.
// Only for kernels built for eight-lane registers (F is Float8).
namespace torvell::foldedfft::passes
{

// Four registers of bins z0 .. z3 (bins 8k .. 8k + 7 in zk) as the rows of the two blocks of 16
// (row m: bins 4m .. 4m + 3 of the first block, then of the second), and back: w takes the low
// halves of a and c, x their high halves, y and z those of b and d. Rows from bins is
// (z0, z1, z2, z3) -> (r0, r1, r2, r3); bins from rows is (r0, r2, r1, r3) -> (z0, z2, z1, z3).
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> exchangeHalves (const F& a, const F& b, const F& c, const F& d,
                                                                     F& w, F& x, F& y, F& z)
{
    w = __builtin_shufflevector (a, c, 0, 1, 2, 3, 8, 9, 10, 11);
    x = __builtin_shufflevector (a, c, 4, 5, 6, 7, 12, 13, 14, 15);
    y = __builtin_shufflevector (b, d, 0, 1, 2, 3, 8, 9, 10, 11);
    z = __builtin_shufflevector (b, d, 4, 5, 6, 7, 12, 13, 14, 15);
}

// Bins k .. k + 7 folded and twisted from the 64-sample frame.
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> foldedBins (const float* __restrict twistCos,
                                                                 const float* __restrict twistSin,
                                                                 const float* __restrict frame, uint32_t k, F& r, F& i)
{
    F a, b, c, s;
    loadLanes (a, frame + k);
    loadLanes (b, frame + 32 + k);
    loadLanes (c, twistCos + k);
    loadLanes (s, twistSin + k);
    r = a * c - b * s;
    i = a * s + b * c;
}

// The radix-2 butterflies of span 32 on bins j .. j + 7 (a) and j + 16 .. j + 23 (b).
template <bool Forward, class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> halvesButterfly (F& ar, F& ai, F& br, F& bi,
                                                                      const float* __restrict twRe,
                                                                      const float* __restrict twIm, uint32_t j)
{
    F wr, wi;
    loadComplex (wr, wi, twRe + j, twIm + j);
    if constexpr (Forward)
    {
        F dr = ar - br, di = ai - bi;
        ar = ar + br;
        ai = ai + bi;
        twiddle<false> (dr, di, wr, wi);
        br = dr;
        bi = di;
    }
    else
    {
        twiddle<true> (br, bi, wr, wi);
        const F dr = ar - br, di = ai - bi;
        ar = ar + br;
        ai = ai + bi;
        br = dr;
        bi = di;
    }
}

// frame: 64 samples; re, im: the 32 bins in the transform's order.
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> transformFrame32 (const float* twistCos, const float* twistSin,
                                                                       const float* twRe, const float* twIm,
                                                                       const float* frame, float* re, float* im)
{
    F z0r, z0i, z1r, z1i, z2r, z2i, z3r, z3i;
    foldedBins (twistCos, twistSin, frame, 0, z0r, z0i);
    foldedBins (twistCos, twistSin, frame, 8, z1r, z1i);
    foldedBins (twistCos, twistSin, frame, 16, z2r, z2i);
    foldedBins (twistCos, twistSin, frame, 24, z3r, z3i);
    halvesButterfly<true> (z0r, z0i, z2r, z2i, twRe, twIm, 0);
    halvesButterfly<true> (z1r, z1i, z3r, z3i, twRe, twIm, 8);

    F ar, ai, br, bi, cr, ci, dr, di;
    exchangeHalves (z0r, z1r, z2r, z3r, ar, br, cr, dr);
    exchangeHalves (z0i, z1i, z2i, z3i, ai, bi, ci, di);
    constexpr uint32_t offset = twiddleOffset (32, 16);
    sixteenPointRows<true> (ar, ai, br, bi, cr, ci, dr, di, twRe + offset, twIm + offset);
    storeBlockRows (re, im, 0, ar, ai, br, bi, cr, ci, dr, di);
}

// re, im: 32 bins in the transform's order (read only); out: the second half of the result.
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> inverseSecondHalf32 (const float* twistCos, const float* twistSin,
                                                                          const float* twRe, const float* twIm,
                                                                          const float* re, const float* im, float* out)
{
    F ar, ai, br, bi, cr, ci, dr, di;
    loadBlockRows (re, im, 0, ar, ai, br, bi, cr, ci, dr, di);
    constexpr uint32_t offset = twiddleOffset (32, 16);
    sixteenPointRows<false> (ar, ai, br, bi, cr, ci, dr, di, twRe + offset, twIm + offset);

    F z0r, z0i, z1r, z1i, z2r, z2i, z3r, z3i;
    exchangeHalves (ar, cr, br, dr, z0r, z2r, z1r, z3r);
    exchangeHalves (ai, ci, bi, di, z0i, z2i, z1i, z3i);
    halvesButterfly<false> (z0r, z0i, z2r, z2i, twRe, twIm, 0);
    halvesButterfly<false> (z1r, z1i, z3r, z3i, twRe, twIm, 8);

    const F* zr[4] = { &z0r, &z1r, &z2r, &z3r };
    const F* zi[4] = { &z0i, &z1i, &z2i, &z3i };
    for (uint32_t k = 0; k < 4; ++k)
    {
        F c, s;
        loadLanes (c, twistCos + 8 * k);
        loadLanes (s, twistSin + 8 * k);
        const F y = c * *zi[k] - s * *zr[k];
        storeLanes (out + 8 * k, y);
    }
}

} // namespace torvell::foldedfft::passes
