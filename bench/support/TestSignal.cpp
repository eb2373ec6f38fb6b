/*
 * Builds a repeatable stereo test signal by restarting a decaying six-harmonic tone every quarter
 * second and adding faint noise from a fixed seed.
 */
#include "TestSignal.h"

#include <cmath>

namespace torvell::bench
{

namespace
{

constexpr double pi = 3.14159265358979323846;

// Open strings and a few fretted notes, one pluck every quarter second.
constexpr double noteHz[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 164.81, 220.0 };

float pluck (double t, double hz)
{
    double sum = 0.0;
    // Harmonic k has amplitude 1/k² and decays at 3 + 2k per second, so the first falls at 5 and
    // the sixth at 15.
    for (int k = 1; k <= 6; ++k)
        sum += std::sin (2.0 * pi * hz * k * t) / (k * k) * std::exp (-t * (3.0 + 2.0 * k));
    return static_cast<float> (0.3 * sum);
}

} // namespace

StereoSignal makeGuitarSignal (size_t frames, double rate)
{
    StereoSignal s;
    s.left.resize (frames);
    s.right.resize (frames);
    uint32_t noise = 0x12345678u;
    const auto pluckFrames = static_cast<size_t> (rate * 0.25);
    for (size_t i = 0; i < frames; ++i)
    {
        const size_t note = i / pluckFrames;
        const double t = static_cast<double> (i % pluckFrames) / rate;
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits scale to [0, 1), which keeps the hiss within ±0.0001.
        const float hiss = (static_cast<float> (noise >> 8) / 16777216.0f - 0.5f) * 2.0e-4f;
        s.left[i] = pluck (t, noteHz[note % 8]) + hiss;
        s.right[i] = 0.9f * pluck (t, noteHz[(note + 3) % 8]) - hiss;
    }
    return s;
}

} // namespace torvell::bench
