#pragma once

#include "oversampling/HalfbandCoefficients.h"

namespace torvell
{

// 2x interpolator: zero-stuffing with gain 2 through the 55-tap halfband, in polyphase form.
// The line is stored twice over so the newest 28 samples are always contiguous from `index`.
struct HalfbandUpsampler
{
    static constexpr int length = 28;

    float line[2 * length] = {};
    int index = 0;

    void reset();

    // One input sample in, two output samples out at twice the rate; `first` precedes `second`.
    void process (float x, float& first, float& second)
    {
        index = index == 0 ? length - 1 : index - 1;
        line[index] = x;
        line[index + length] = x;

        // Pairs s[k] + s[27 - k]; the padded taps 14 and 15 read s[14], s[15], s[13], s[12] times zero.
        const float* s = line + index;
        first = 2.0f * halfbandPairDot (s, s + length - 1);
        // The odd phase only meets the centre tap 0.5, which the gain of 2 turns into a plain delay.
        second = s[13];
    }

    // process over count inputs at once (any count); y receives the 2 * count outputs in time order.
    inline void processRun (const float* x, float* y, int count);
};

// Inline so that the model loops built for newer instruction sets get their own copy.
inline void HalfbandUpsampler::processRun (const float* x, float* y, int count)
{
    constexpr int history = length - 1;
    constexpr int most = 32;
    for (int start = 0; start < count; start += most)
    {
        const int n = count - start < most ? count - start : most;
        // The inputs in time order, the 27 before this run first: buf[history + m] is x[m].
        float buf[history + most];
        for (int i = 0; i < history; ++i)
            buf[i] = line[index + history - 1 - i];
        for (int m = 0; m < n; ++m)
            buf[history + m] = x[start + m];

        float dots[most];
        halfbandPairDots (buf + history, buf, dots, n);
        for (int m = 0; m < n; ++m)
        {
            y[2 * (start + m)] = 2.0f * dots[m];
            y[2 * (start + m) + 1] = buf[history + m - 13];
        }

        // Back to the line, newest at index 0.
        index = 0;
        for (int j = 0; j < length; ++j)
            line[j] = line[j + length] = buf[history + n - 1 - j];
    }
}

} // namespace torvell
