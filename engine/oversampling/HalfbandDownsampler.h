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
    void processRun (const float* x, float* y, int count);
};

} // namespace torvell
