#pragma once

#include "isa/LaneShuffles.h"

#include <cstdint>

// The butterfly stages of the folded FFT in vector registers. The compiler does not vectorise
// plain butterfly loops (their four strided outputs defeat its dependence analysis), so each stage
// is written once over a lane type: eight or four butterflies j of a block side by side (Float8
// or Float4: one AVX register, or two or one SSE or NEON registers, whichever the kernel is built
// for), a plain float where a block has fewer than four, or, at span 4, four blocks transposed
// into four-lane registers. Every width does the same arithmetic for each bin, so the results do
// not depend on it. Lanes pass by reference only: by value, an eight-lane vector's calling
// convention depends on whether the code is built for AVX (all of these are inlined anyway).
namespace torvell::foldedfft::passes
{

// Real and imaginary parts of the same bins from the split arrays, and back.
template <typename V>
TORVELL_FORCE_INLINE inline void loadComplex (V& r, V& i, const float* re, const float* im)
{
    loadLanes (r, re);
    loadLanes (i, im);
}

template <typename V>
TORVELL_FORCE_INLINE inline void storeComplex (float* re, float* im, const V& r, const V& i)
{
    storeLanes (re, r);
    storeLanes (im, i);
}

// (r + i im) times (wr + i wi), or times its conjugate.
template <bool Conjugate, typename V>
TORVELL_FORCE_INLINE inline void twiddle (V& r, V& i, const V& wr, const V& wi)
{
    const V pr = Conjugate ? r * wr + i * wi : r * wr - i * wi;
    const V pi = Conjugate ? i * wr - r * wi : r * wi + i * wr;
    r = pr;
    i = pi;
}

// The 4-point butterflies of bins a, b, c, d side by side: forward y1 = t1 - i t3, inverse t1 + i t3.
template <bool Forward, typename V>
TORVELL_FORCE_INLINE inline void fourPointVertical (V& ar, V& ai, V& br, V& bi, V& cr, V& ci, V& dr, V& di)
{
    const V t0r = ar + cr, t0i = ai + ci;
    const V t1r = ar - cr, t1i = ai - ci;
    const V t2r = br + dr, t2i = bi + di;
    const V t3r = br - dr, t3i = bi - di;
    ar = t0r + t2r;
    ai = t0i + t2i;
    cr = t0r - t2r;
    ci = t0i - t2i;
    br = Forward ? t1r + t3i : t1r - t3i;
    bi = Forward ? t1i - t3r : t1i + t3r;
    dr = Forward ? t1r - t3i : t1r + t3i;
    di = Forward ? t1i + t3r : t1i - t3r;
}

// One radix-4 stage over the blocks of span L in [base, base + length), the butterflies j in
// groups of the vector's width (L / 4 a multiple of it). Twiddles: w^j at [j], w^2j at [q + j],
// w^3j at [2q + j]. Forward: butterflies, then twiddles; inverse: conjugate twiddles first.
template <bool Forward, typename V>
TORVELL_FORCE_INLINE inline void radix4Vertical (float* __restrict re, float* __restrict im, uint32_t base,
                                                     uint32_t length, uint32_t span, const float* __restrict twRe,
                                                     const float* __restrict twIm)
{
    constexpr uint32_t width = sizeof (V) / sizeof (float);
    const uint32_t q = span / 4;
    for (uint32_t block = base; block < base + length; block += span)
        for (uint32_t j = 0; j < q; j += width)
        {
            float* r = re + block + j;
            float* i = im + block + j;
            V ar, ai, br, bi, cr, ci, dr, di, w1r, w1i, w2r, w2i, w3r, w3i;
            loadComplex (ar, ai, r, i);
            loadComplex (br, bi, r + q, i + q);
            loadComplex (cr, ci, r + 2 * q, i + 2 * q);
            loadComplex (dr, di, r + 3 * q, i + 3 * q);
            loadComplex (w1r, w1i, twRe + j, twIm + j);
            loadComplex (w2r, w2i, twRe + q + j, twIm + q + j);
            loadComplex (w3r, w3i, twRe + 2 * q + j, twIm + 2 * q + j);
            if constexpr (! Forward)
            {
                twiddle<true> (br, bi, w1r, w1i);
                twiddle<true> (cr, ci, w2r, w2i);
                twiddle<true> (dr, di, w3r, w3i);
            }
            fourPointVertical<Forward> (ar, ai, br, bi, cr, ci, dr, di);
            if constexpr (Forward)
            {
                twiddle<false> (br, bi, w1r, w1i);
                twiddle<false> (cr, ci, w2r, w2i);
                twiddle<false> (dr, di, w3r, w3i);
            }
            storeComplex (r, i, ar, ai);
            storeComplex (r + q, i + q, br, bi);
            storeComplex (r + 2 * q, i + 2 * q, cr, ci);
            storeComplex (r + 3 * q, i + 3 * q, dr, di);
        }
}

// One radix-2 stage, the butterflies in groups of the vector's width (L / 2 a multiple of it):
// forward a + b and (a - b) w^j; inverse a + b w^-j and a - b w^-j.
template <bool Forward, typename V>
TORVELL_FORCE_INLINE inline void radix2Vertical (float* __restrict re, float* __restrict im, uint32_t base,
                                                     uint32_t length, uint32_t span, const float* __restrict twRe,
                                                     const float* __restrict twIm)
{
    constexpr uint32_t width = sizeof (V) / sizeof (float);
    const uint32_t half = span / 2;
    for (uint32_t block = base; block < base + length; block += span)
        for (uint32_t j = 0; j < half; j += width)
        {
            float* r = re + block + j;
            float* i = im + block + j;
            V ar, ai, br, bi, wr, wi;
            loadComplex (ar, ai, r, i);
            loadComplex (br, bi, r + half, i + half);
            loadComplex (wr, wi, twRe + j, twIm + j);
            if constexpr (Forward)
            {
                V dr = ar - br, di = ai - bi;
                const V sr = ar + br, si = ai + bi;
                storeComplex (r, i, sr, si);
                twiddle<false> (dr, di, wr, wi);
                storeComplex (r + half, i + half, dr, di);
            }
            else
            {
                twiddle<true> (br, bi, wr, wi);
                const V dr = ar - br, di = ai - bi, sr = ar + br, si = ai + bi;
                storeComplex (r + half, i + half, dr, di);
                storeComplex (r, i, sr, si);
            }
        }
}

// A radix-4 or radix-2 stage at the widest vector that divides the butterflies of a block, one
// butterfly at a time when they come in fewer than four.
template <bool Forward, uint32_t Radix, typename V>
TORVELL_FORCE_INLINE inline void radixVertical (float* re, float* im, uint32_t base, uint32_t length, uint32_t span,
                                                    const float* twRe, const float* twIm)
{
    if constexpr (Radix == 4)
        radix4Vertical<Forward, V> (re, im, base, length, span, twRe, twIm);
    else
        radix2Vertical<Forward, V> (re, im, base, length, span, twRe, twIm);
}

template <bool Forward, uint32_t Radix>
TORVELL_FORCE_INLINE inline void stageInLanes (float* re, float* im, uint32_t base, uint32_t length, uint32_t span,
                                                   const float* twRe, const float* twIm)
{
    const uint32_t butterflies = span / Radix;
    if (butterflies % 8 == 0)
        radixVertical<Forward, Radix, Float8> (re, im, base, length, span, twRe, twIm);
    else if (butterflies % 4 == 0)
        radixVertical<Forward, Radix, Float4> (re, im, base, length, span, twRe, twIm);
    else
        radixVertical<Forward, Radix, float> (re, im, base, length, span, twRe, twIm);
}

// The span-4 stage over `length` bins from base (a multiple of 4).
template <bool Forward>
TORVELL_FORCE_INLINE inline void fourPointStage (float* __restrict re, float* __restrict im, uint32_t base, uint32_t length)
{
    uint32_t b = base;
    const uint32_t end = base + length;
    for (; b + 16 <= end; b += 16)
    {
        // Row k holds block k; after the transpose register m holds bin m of the four blocks.
        Float4 r0, r1, r2, r3, i0, i1, i2, i3;
        loadComplex (r0, i0, re + b, im + b);
        loadComplex (r1, i1, re + b + 4, im + b + 4);
        loadComplex (r2, i2, re + b + 8, im + b + 8);
        loadComplex (r3, i3, re + b + 12, im + b + 12);
        transpose (r0, r1, r2, r3);
        transpose (i0, i1, i2, i3);

        fourPointVertical<Forward> (r0, i0, r1, i1, r2, i2, r3, i3);

        transpose (r0, r1, r2, r3);
        transpose (i0, i1, i2, i3);
        storeComplex (re + b, im + b, r0, i0);
        storeComplex (re + b + 4, im + b + 4, r1, i1);
        storeComplex (re + b + 8, im + b + 8, r2, i2);
        storeComplex (re + b + 12, im + b + 12, r3, i3);
    }
    for (; b < end; b += 4)
    {
        float* r = re + b;
        float* i = im + b;
        fourPointVertical<Forward> (r[0], i[0], r[1], i[1], r[2], i[2], r[3], i[3]);
    }
}

// Rows of four bins, as a block of 16 holds them at 0, 4, 8 and 12: one block in four lanes, or
// two blocks 16 bins apart in the two halves of eight lanes.
TORVELL_FORCE_INLINE inline void loadRow (Float4& v, const float* p) { loadLanes (v, p); }
TORVELL_FORCE_INLINE inline void storeRow (float* p, const Float4& v) { storeLanes (p, v); }
TORVELL_FORCE_INLINE inline void loadTwiddleRow (Float4& v, const float* p) { loadLanes (v, p); }
TORVELL_FORCE_INLINE inline void transposeRows (Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
    transpose (r0, r1, r2, r3);
}

template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> loadRow (F& v, const float* p)
{
    v = lanesAt<F> (p, p + 16);
}
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> storeRow (float* p, const F& v)
{
    storeLanes (p, p + 16, v);
}
// Both blocks take the same twiddles.
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> loadTwiddleRow (F& v, const float* p)
{
    v = lanesAt<F> (p, p);
}
// The 4 x 4 transpose in each half.
template <class F>
TORVELL_FORCE_INLINE inline OnlyFor<F, Float8, void> transposeRows (F& r0, F& r1, F& r2, F& r3)
{
    const F t0 = __builtin_shufflevector (r0, r1, 0, 8, 1, 9, 4, 12, 5, 13);
    const F t1 = __builtin_shufflevector (r0, r1, 2, 10, 3, 11, 6, 14, 7, 15);
    const F t2 = __builtin_shufflevector (r2, r3, 0, 8, 1, 9, 4, 12, 5, 13);
    const F t3 = __builtin_shufflevector (r2, r3, 2, 10, 3, 11, 6, 14, 7, 15);
    r0 = __builtin_shufflevector (t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    r1 = __builtin_shufflevector (t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    r2 = __builtin_shufflevector (t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    r3 = __builtin_shufflevector (t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

// The last two stages of a transform, spans 16 and 4, on one block of 16 (or two blocks 16 bins
// apart, where V has eight lanes) held as its four rows, without going through memory between
// them: the span-16 butterflies take the rows as they are, the span-4 ones the columns. Forward:
// the span-16 stage with its twiddles (twRe, twIm), then span 4; inverse: span 4, then the
// conjugate twiddles and span 16. Each bin's arithmetic is that of radix4Vertical and
// fourPointStage.
template <bool Forward, typename V>
TORVELL_FORCE_INLINE inline void sixteenPointRows (V& ar, V& ai, V& br, V& bi, V& cr, V& ci, V& dr, V& di,
                                                   const float* __restrict twRe, const float* __restrict twIm)
{
    V w1r, w1i, w2r, w2i, w3r, w3i;
    loadTwiddleRow (w1r, twRe);
    loadTwiddleRow (w1i, twIm);
    loadTwiddleRow (w2r, twRe + 4);
    loadTwiddleRow (w2i, twIm + 4);
    loadTwiddleRow (w3r, twRe + 8);
    loadTwiddleRow (w3i, twIm + 8);
    if constexpr (Forward)
    {
        fourPointVertical<true> (ar, ai, br, bi, cr, ci, dr, di);
        twiddle<false> (br, bi, w1r, w1i);
        twiddle<false> (cr, ci, w2r, w2i);
        twiddle<false> (dr, di, w3r, w3i);
    }
    transposeRows (ar, br, cr, dr);
    transposeRows (ai, bi, ci, di);
    fourPointVertical<Forward> (ar, ai, br, bi, cr, ci, dr, di);
    transposeRows (ar, br, cr, dr);
    transposeRows (ai, bi, ci, di);
    if constexpr (! Forward)
    {
        twiddle<true> (br, bi, w1r, w1i);
        twiddle<true> (cr, ci, w2r, w2i);
        twiddle<true> (dr, di, w3r, w3i);
        fourPointVertical<false> (ar, ai, br, bi, cr, ci, dr, di);
    }
}

// The rows of the block of 16 at b (and of the one at b + 16 in eight lanes), and back.
template <typename V>
TORVELL_FORCE_INLINE inline void loadBlockRows (const float* re, const float* im, uint32_t b, V& ar, V& ai, V& br,
                                                V& bi, V& cr, V& ci, V& dr, V& di)
{
    loadRow (ar, re + b);
    loadRow (ai, im + b);
    loadRow (br, re + b + 4);
    loadRow (bi, im + b + 4);
    loadRow (cr, re + b + 8);
    loadRow (ci, im + b + 8);
    loadRow (dr, re + b + 12);
    loadRow (di, im + b + 12);
}

template <typename V>
TORVELL_FORCE_INLINE inline void storeBlockRows (float* re, float* im, uint32_t b, const V& ar, const V& ai,
                                                 const V& br, const V& bi, const V& cr, const V& ci, const V& dr,
                                                 const V& di)
{
    storeRow (re + b, ar);
    storeRow (im + b, ai);
    storeRow (re + b + 4, br);
    storeRow (im + b + 4, bi);
    storeRow (re + b + 8, cr);
    storeRow (im + b + 8, ci);
    storeRow (re + b + 12, dr);
    storeRow (im + b + 12, di);
}

template <bool Forward, typename V>
TORVELL_FORCE_INLINE inline void sixteenPoint (float* __restrict re, float* __restrict im, uint32_t b,
                                               const float* __restrict twRe, const float* __restrict twIm)
{
    V ar, ai, br, bi, cr, ci, dr, di;
    loadBlockRows (re, im, b, ar, ai, br, bi, cr, ci, dr, di);
    sixteenPointRows<Forward> (ar, ai, br, bi, cr, ci, dr, di, twRe, twIm);
    storeBlockRows (re, im, b, ar, ai, br, bi, cr, ci, dr, di);
}

// Spans 16 and 4 over the blocks in [base, base + length), two blocks at a time where V has eight
// lanes; twRe and twIm are the span-16 stage's twiddles.
template <bool Forward, typename V>
TORVELL_FORCE_INLINE inline void spans16And4 (float* re, float* im, uint32_t base, uint32_t length, const float* twRe,
                                              const float* twIm)
{
    constexpr uint32_t blocks = sizeof (V) / sizeof (Float4);
    uint32_t b = base;
    const uint32_t end = base + length;
    for (; b + 16 * blocks <= end; b += 16 * blocks)
        sixteenPoint<Forward, V> (re, im, b, twRe, twIm);
    if constexpr (blocks > 1)
        for (; b < end; b += 16)
            sixteenPoint<Forward, Float4> (re, im, b, twRe, twIm);
}

} // namespace torvell::foldedfft::passes
