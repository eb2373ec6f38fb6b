/*
 * Regroups floats between interleaved pairs or rows and per-column registers, four lanes at a
 * time, with an SSE, a NEON or a generic-vector form picked at compile time. No form does
 * arithmetic, so NaN payloads and signed zeros pass through unchanged. The functions share no
 * state, and their memory operands need no alignment beyond a float's. storeInterleaved and
 * loadDeinterleaved undo each other over exactly eight floats, and transposing twice restores the
 * rows.
 */
#pragma once

#include "isa/Lanes.h"

#if TORVELL_VECTORS_SSE
#include <xmmintrin.h>
#elif TORVELL_VECTORS_NEON
#include <arm_neon.h>
#endif

namespace torvell
{

// Regroupings of four-lane values: data moves only, so every back end gives the same bits.

// Four (first, second) pairs from p0 .. p3 as the column of firsts and the column of seconds.
// Each pair is read whole, two to a register, and the columns regrouped, in place of eight single
// loads.
TORVELL_FORCE_INLINE inline void pairColumns (const float* p0, const float* p1, const float* p2, const float* p3,
                                              Float4& firsts, Float4& seconds)
{
#if TORVELL_VECTORS_SSE
    // The cast only gives the half-register loads the pointer type they take; no MMX register is
    // used.
    const auto pair = [] (const float* p) TORVELL_FORCE_INLINE { return reinterpret_cast<const __m64*> (p); };
    // The low load fills lanes 0 and 1 from p0 and the high load lanes 2 and 3 from p1, so both
    // halves of the zeroed start are overwritten.
    const __m128 front = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (p0)), pair (p1));
    const __m128 back = _mm_loadh_pi (_mm_loadl_pi (_mm_setzero_ps(), pair (p2)), pair (p3));
    // _MM_SHUFFLE names lanes from the highest down: lanes 0 and 2 of front, then 0 and 2 of back.
    // Pairs (1, 2), (3, 4), (5, 6), (7, 8) give firsts 1, 3, 5, 7 and seconds 2, 4, 6, 8.
    firsts = _mm_shuffle_ps (front, back, _MM_SHUFFLE (2, 0, 2, 0));
    seconds = _mm_shuffle_ps (front, back, _MM_SHUFFLE (3, 1, 3, 1));
#elif TORVELL_VECTORS_NEON
    const float32x4_t front = vcombine_f32 (vld1_f32 (p0), vld1_f32 (p1));
    const float32x4_t back = vcombine_f32 (vld1_f32 (p2), vld1_f32 (p3));
    firsts = vuzp1q_f32 (front, back);
    seconds = vuzp2q_f32 (front, back);
#else
    Float2 a, b, c, d;
    std::memcpy (&a, p0, sizeof a);
    std::memcpy (&b, p1, sizeof b);
    std::memcpy (&c, p2, sizeof c);
    std::memcpy (&d, p3, sizeof d);
    const Float4 front = __builtin_shufflevector (a, b, 0, 1, 2, 3);
    const Float4 back = __builtin_shufflevector (c, d, 0, 1, 2, 3);
    // Indices 4 to 7 name the lanes of the second operand, so 4 and 6 are the firsts of p2 and p3.
    firsts = __builtin_shufflevector (front, back, 0, 2, 4, 6);
    seconds = __builtin_shufflevector (front, back, 1, 3, 5, 7);
#endif
}

// y[2j] = even[j], y[2j + 1] = odd[j] for j < 4.
TORVELL_FORCE_INLINE inline void storeInterleaved (float* y, const Float4& even, const Float4& odd)
{
#if TORVELL_VECTORS_SSE
    // The low halves give e0 o0 e1 o1, the high halves e2 o2 e3 o3.
    _mm_storeu_ps (y, _mm_unpacklo_ps (even, odd));
    _mm_storeu_ps (y + 4, _mm_unpackhi_ps (even, odd));
#elif TORVELL_VECTORS_NEON
    vst1q_f32 (y, vzip1q_f32 (even, odd));
    vst1q_f32 (y + 4, vzip2q_f32 (even, odd));
#else
    storeLanes (y, Float4 (__builtin_shufflevector (even, odd, 0, 4, 1, 5)));
    storeLanes (y + 4, Float4 (__builtin_shufflevector (even, odd, 2, 6, 3, 7)));
#endif
}

// The reverse: even[j] = x[2j] and odd[j] = x[2j + 1] for j < 4.
TORVELL_FORCE_INLINE inline void loadDeinterleaved (const float* x, Float4& even, Float4& odd)
{
#if TORVELL_VECTORS_SSE
    const __m128 front = _mm_loadu_ps (x);
    const __m128 back = _mm_loadu_ps (x + 4);
    even = _mm_shuffle_ps (front, back, _MM_SHUFFLE (2, 0, 2, 0));
    odd = _mm_shuffle_ps (front, back, _MM_SHUFFLE (3, 1, 3, 1));
#elif TORVELL_VECTORS_NEON
    // One structure load reads all eight floats and splits them by parity.
    const float32x4x2_t both = vld2q_f32 (x);
    even = both.val[0];
    odd = both.val[1];
#else
    Float4 front, back;
    loadLanes (front, x);
    loadLanes (back, x + 4);
    even = __builtin_shufflevector (front, back, 0, 2, 4, 6);
    odd = __builtin_shufflevector (front, back, 1, 3, 5, 7);
#endif
}

// Rows r0 .. r3 of a 4 x 4 block become its columns.
TORVELL_FORCE_INLINE inline void transpose (Float4& r0, Float4& r1, Float4& r2, Float4& r3)
{
#if TORVELL_VECTORS_SSE
    // The macro assigns to its own arguments, so it works on local copies.
    __m128 a = r0, b = r1, c = r2, d = r3;
    _MM_TRANSPOSE4_PS (a, b, c, d);
    r0 = a;
    r1 = b;
    r2 = c;
    r3 = d;
#elif TORVELL_VECTORS_NEON
    // Each 2 x 2 block is transposed first: ab0 is a0 b0 a2 b2 and ab1 is a1 b1 a3 b3. All four
    // rows are read here, before any is overwritten.
    const float32x4_t ab0 = vtrn1q_f32 (r0, r1), ab1 = vtrn2q_f32 (r0, r1);
    const float32x4_t cd0 = vtrn1q_f32 (r2, r3), cd1 = vtrn2q_f32 (r2, r3);
    // Viewing the lanes as doubles moves two floats as a unit: the low halves of ab0 and cd0 make
    // a0 b0 c0 d0.
    r0 = vreinterpretq_f32_f64 (vzip1q_f64 (vreinterpretq_f64_f32 (ab0), vreinterpretq_f64_f32 (cd0)));
    r1 = vreinterpretq_f32_f64 (vzip1q_f64 (vreinterpretq_f64_f32 (ab1), vreinterpretq_f64_f32 (cd1)));
    r2 = vreinterpretq_f32_f64 (vzip2q_f64 (vreinterpretq_f64_f32 (ab0), vreinterpretq_f64_f32 (cd0)));
    r3 = vreinterpretq_f32_f64 (vzip2q_f64 (vreinterpretq_f64_f32 (ab1), vreinterpretq_f64_f32 (cd1)));
#else
    const Float4 ab0 = __builtin_shufflevector (r0, r1, 0, 4, 2, 6), ab1 = __builtin_shufflevector (r0, r1, 1, 5, 3, 7);
    const Float4 cd0 = __builtin_shufflevector (r2, r3, 0, 4, 2, 6), cd1 = __builtin_shufflevector (r2, r3, 1, 5, 3, 7);
    // Indices 0, 1, 4, 5 join the low pairs, and 2, 3, 6, 7 below the high ones, which hold
    // columns 2 and 3.
    r0 = __builtin_shufflevector (ab0, cd0, 0, 1, 4, 5);
    r1 = __builtin_shufflevector (ab1, cd1, 0, 1, 4, 5);
    r2 = __builtin_shufflevector (ab0, cd0, 2, 3, 6, 7);
    r3 = __builtin_shufflevector (ab1, cd1, 2, 3, 6, 7);
#endif
}

} // namespace torvell
