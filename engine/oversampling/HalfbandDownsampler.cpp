#include "oversampling/HalfbandDownsampler.h"

#include "oversampling/HalfbandCoefficients.h"

namespace torvell
{

void HalfbandDownsampler::reset()
{
    for (float& v : line)
        v = 0.0f;
    index = 0;
}

void HalfbandDownsampler::push (float v)
{
    index = index == 0 ? length - 1 : index - 1;
    line[index] = v;
    line[index + length] = v;
}

float HalfbandDownsampler::process (float a, float b)
{
    push (a);
    push (b);

    const float* s = line + index;
    float sum = 0.5f * s[27];
    for (int k = 0; k < halfbandTapCount; ++k)
        sum += halfbandTaps[k] * (s[2 * k] + s[length - 1 - 2 * k]);
    return sum;
}

} // namespace torvell
