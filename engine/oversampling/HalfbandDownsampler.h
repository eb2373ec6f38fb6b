#pragma once

#include "oversampling/HalfbandCoefficients.h"

namespace torvell
{

// 2x decimator through the 55-tap halfband, in polyphase form. Of each input pair only the
// second sample meets the outer taps, so those are kept in a line stored twice over (the newest
// 28 contiguous from `index`); the first samples only meet the centre tap, 13 pairs later.
struct HalfbandDownsampler
{
    static constexpr int length = 28;

    float line[2 * length] = {};
    float centre[length] = {}; // first samples of each pair, indexed like `line`
    int index = 0;

    void reset();

    // Two input samples in time order in, one output sample out at half the rate.
    float process (float a, float b)
    {
        index = index == 0 ? length - 1 : index - 1;
        line[index] = b;
        line[index + length] = b;
        centre[index] = a;

        const float* s = line + index;
        const int delayed = index + 13 < length ? index + 13 : index + 13 - length;
        return 0.5f * centre[delayed] + halfbandPairDot (s, s + length - 1);
    }

    // process over count pairs at once (any count): x holds 2 * count inputs in time order, y
    // receives count outputs.
    inline void processRun (const float* x, float* y, int count);
};

// Inline so that the model loops built for newer instruction sets get their own copy.
inline void HalfbandDownsampler::processRun (const float* x, float* y, int count)
{
    constexpr int history = length - 1;
    constexpr int delay = 13;
    constexpr int most = 32;
    for (int start = 0; start < count; start += most)
    {
        const int n = count - start < most ? count - start : most;
        // Each pair's second samples in time order after the 27 before this run, and its first
        // samples after the 13 before it.
        float seconds[history + most];
        float firsts[delay + most];
        for (int i = 0; i < history; ++i)
            seconds[i] = line[index + history - 1 - i];
        for (int i = 0; i < delay; ++i)
        {
            const int j = index + delay - 1 - i;
            firsts[i] = centre[j < length ? j : j - length];
        }
        for (int m = 0; m < n; ++m)
        {
            firsts[delay + m] = x[2 * (start + m)];
            seconds[history + m] = x[2 * (start + m) + 1];
        }

        float dots[most];
        halfbandPairDots (seconds + history, seconds, dots, n);
        for (int m = 0; m < n; ++m)
            y[start + m] = 0.5f * firsts[m] + dots[m];

        // Back to the lines, newest at index 0; only the newest 13 first samples are read again.
        index = 0;
        for (int j = 0; j < length; ++j)
            line[j] = line[j + length] = seconds[history + n - 1 - j];
        for (int j = 0; j < delay; ++j)
            centre[j] = firsts[delay + n - 1 - j];
    }
}

} // namespace torvell
