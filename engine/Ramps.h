#pragma once

#include <cmath>
#include <cstdint>

namespace torvell
{

// Multiplicative ramp: the gain moves on a straight line in dB and lands exactly on its target.
struct GainRamp
{
    float current = 1.0f;
    float target = 1.0f;
    float factor = 1.0f;
    uint32_t steps = 1;
    uint32_t countdown = 0;

    void setLength (uint32_t length) { steps = length < 1 ? 1u : length; }

    void restAt (float value)
    {
        current = target = value;
        factor = 1.0f;
        countdown = 0;
    }

    float advance()
    {
        if (countdown != 0)
        {
            current *= factor;
            if (--countdown == 0)
                current = target;
        }
        return current;
    }

    void retarget (float v)
    {
        const float t = v > 1.0e-6f ? v : 1.0e-6f;
        if (std::fabs (t - target) > target * 1.0e-6f)
        {
            target = t;
            countdown = steps;
            factor = static_cast<float> (std::pow (static_cast<double> (t) / static_cast<double> (current),
                                                   1.0 / static_cast<double> (steps)));
        }
    }
};

// Straight-line ramp between two plain values.
struct LinearRamp
{
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    uint32_t steps = 1;
    uint32_t countdown = 0;

    void setLength (uint32_t length) { steps = length < 1 ? 1u : length; }

    void restAt (float value)
    {
        current = target = value;
        step = 0.0f;
        countdown = 0;
    }

    float advance()
    {
        if (countdown != 0)
        {
            current += step;
            if (--countdown == 0)
                current = target;
        }
        return current;
    }

    void retarget (float v)
    {
        if (std::fabs (v - target) >= 1.0e-9f)
        {
            target = v;
            countdown = steps;
            step = (v - current) / static_cast<float> (steps);
        }
    }
};

// advance() over count samples into values; a ramp at rest fills the rest of the run in one
// loop the compiler vectorises.
template <class Ramp>
void advanceRun (Ramp& ramp, float* values, int count)
{
    int k = 0;
    for (; k < count && ramp.countdown != 0; ++k)
        values[k] = ramp.advance();
    for (; k < count; ++k)
        values[k] = ramp.current;
}

// Rate-dependent lengths: the integer part of fs times a constant, at least 1.
inline uint32_t truncatedLength (double fs, double seconds)
{
    const double n = fs * seconds;
    if (n >= 4294967295.0)
        return 4294967295u;
    return n < 1.0 ? 1u : static_cast<uint32_t> (n);
}

// Rate-dependent lengths rounded half away from zero, with a floor.
inline uint32_t roundedLength (double fs, double seconds, uint32_t floor)
{
    const double n = std::round (fs * seconds);
    if (n >= 4294967295.0)
        return 4294967295u;
    return n < static_cast<double> (floor) ? floor : static_cast<uint32_t> (n);
}

} // namespace torvell
