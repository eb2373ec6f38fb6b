#include "oversampling/HalfbandUpsampler.h"

#include "oversampling/HalfbandCoefficients.h"

namespace torvell
{

void HalfbandUpsampler::reset()
{
    for (float& v : line)
        v = 0.0f;
    index = 0;
}

void HalfbandUpsampler::process (float x, float& first, float& second)
{
    index = index == 0 ? length - 1 : index - 1;
    line[index] = x;
    line[index + length] = x;

    const float* s = line + index;
    float sum = 0.0f;
    for (int k = 0; k < halfbandTapCount; ++k)
        sum += halfbandTaps[k] * (s[k] + s[length - 1 - k]);

    first = 2.0f * sum;
    // The odd phase only meets the centre tap 0.5, which the gain of 2 turns into a plain delay.
    second = s[13];
}

} // namespace torvell
