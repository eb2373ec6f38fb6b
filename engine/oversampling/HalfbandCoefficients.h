#pragma once

namespace torvell
{

// The 14 distinct outer taps of the 55-tap linear-phase halfband FIR. The full response is
// h[27] = 0.5, h[2k] = h[54 - 2k] = halfbandTaps[k], and zero at every other odd index.
inline constexpr int halfbandTapCount = 14;
inline constexpr float halfbandTaps[halfbandTapCount] = {
    -0.00047299234f, 0.000854246f,   -0.0015780098f, 0.0026667183f, -0.0042250426f,
    0.0063982825f,   -0.009363102f,  0.0133911725f,  -0.01890346f,  0.02669105f,
    -0.038420666f,   0.05847167f,    -0.10296311f,   0.31745327f,
};

// The same taps padded with zeros to a whole number of four-wide groups, so the dot products
// below run as four independent partial sums the compiler can keep in one vector register.
inline constexpr int halfbandPaddedTapCount = 16;
alignas (16) inline constexpr float halfbandPaddedTaps[halfbandPaddedTapCount] = {
    halfbandTaps[0], halfbandTaps[1], halfbandTaps[2],  halfbandTaps[3],  halfbandTaps[4],
    halfbandTaps[5], halfbandTaps[6], halfbandTaps[7],  halfbandTaps[8],  halfbandTaps[9],
    halfbandTaps[10], halfbandTaps[11], halfbandTaps[12], halfbandTaps[13], 0.0f, 0.0f,
};

// sum over k of taps[k] * (a[k] + b[-k]), k = 0 .. 15, in four interleaved partial sums.
inline float halfbandPairDot (const float* __restrict a, const float* __restrict b)
{
    float acc[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    for (int k = 0; k < halfbandPaddedTapCount; k += 4)
        for (int j = 0; j < 4; ++j)
            acc[j] += halfbandPaddedTaps[k + j] * (a[k + j] + b[-(k + j)]);
    return (acc[0] + acc[2]) + (acc[1] + acc[3]);
}

// Many outputs of the same symmetric-pair dot product at once: out[m] = sum over k of
// taps[k] * (newest[m - k] + oldest[m + k]), k = 0 .. 13, for m = 0 .. count - 1. Written as one
// pass per tap over consecutive outputs, so the compiler runs it across outputs in vector registers.
inline void halfbandPairDots (const float* newest, const float* oldest, float* out, int count)
{
    for (int m = 0; m < count; ++m)
        out[m] = 0.0f;
    for (int k = 0; k < halfbandTapCount; ++k)
    {
        const float tap = halfbandTaps[k];
        const float* a = newest - k;
        const float* b = oldest + k;
        for (int m = 0; m < count; ++m)
            out[m] += tap * (a[m] + b[m]);
    }
}

} // namespace torvell
