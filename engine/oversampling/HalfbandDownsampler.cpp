#include "oversampling/HalfbandDownsampler.h"

namespace torvell
{

void HalfbandDownsampler::reset()
{
    for (float& v : line)
        v = 0.0f;
    for (float& v : centre)
        v = 0.0f;
    index = 0;
}

void HalfbandDownsampler::processRun (const float* x, float* y, int count)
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
