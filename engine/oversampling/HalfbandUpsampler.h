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
    void processRun (const float* x, float* y, int count);
};

} // namespace torvell
