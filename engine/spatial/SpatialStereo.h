#pragma once

#include <cstdint>

namespace torvell
{

// Stereo ambience fed by L + R and added to both channels. Placeholder: the wet ramp is real,
// the convolution is not yet.
struct SpatialStereo
{
    double sampleRate = 1.0;
    uint32_t rampSteps = 1;
    uint32_t rampCountdown = 0;
    float wet = 0.0f;
    float wetTarget = 0.0f;
    float wetStep = 0.0f;
    bool on = false;

    void prepare (double rate);
    void reset();
    void setOn (bool shouldBeOn);
    void process (float& left, float& right);

    // What activate does after reset: silent, off, no ramp running.
    void clearWetRamp();
};

} // namespace torvell
