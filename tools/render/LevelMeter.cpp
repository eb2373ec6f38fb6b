/*
 * Keeps a running peak and sum of squares across calls to add, from which the levels are worked
 * out on request.
 */
#include "LevelMeter.h"

#include <cmath>
#include <cstdio>

void LevelMeter::add (const float* const* channels, int numChannels, int numFrames)
{
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
        {
            const double x = channels[c][i];
            peakLevel = std::fmax (peakLevel, std::fabs (x));
            sumOfSquares += x * x;
        }
    samples += static_cast<int64_t> (numChannels) * numFrames;
}

double LevelMeter::rms() const
{
    return samples > 0 ? std::sqrt (sumOfSquares / static_cast<double> (samples)) : 0.0;
}

std::string LevelMeter::decibels (double level)
{
    // The negated test also catches NaN, so log10 only gets positive levels; 0.5 gives "-6.0
    // dBFS".
    if (! (level > 0.0))
        return "-inf dBFS";
    char text[32];
    std::snprintf (text, sizeof text, "%.1f dBFS", 20.0 * std::log10 (level));
    return text;
}
