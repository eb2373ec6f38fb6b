#pragma once

#include <cstdint>
#include <string>

// Peak and RMS over every sample of every channel it is shown.
class LevelMeter
{
public:
    void add (const float* const* channels, int numChannels, int numFrames);

    double peak() const { return peakLevel; }
    double rms() const;

    // "-6.0 dBFS", or "-inf dBFS" for silence.
    static std::string decibels (double level);

private:
    double peakLevel = 0.0;
    double sumOfSquares = 0.0;
    int64_t samples = 0;
};
