#include "oversampling/HalfbandUpsampler.h"

namespace torvell
{

void HalfbandUpsampler::reset()
{
    for (float& v : line)
        v = 0.0f;
    index = 0;
}

void HalfbandUpsampler::processRun (const float* x, float* y, int count)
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
