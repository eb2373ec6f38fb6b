#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>

namespace conformance
{

enum class Signal
{
    silence,
    noise,   // full-scale white noise, independent per channel
    dc,      // +1.0 on both channels
    impulse, // a single 1.0 on both channels at the first frame
    square,  // full-scale squares, 110 Hz left and 1 kHz right
    sine     // 0 dBFS sines, 220 Hz left and 330 Hz right
};

// A deterministic stereo test signal that continues across blocks.
class SignalSource
{
public:
    SignalSource (Signal signal, double sampleRate, std::uint32_t seed = 1) : kind (signal), rate (sampleRate), state (seed | 1u) {}

    void fill (juce::AudioBuffer<float>& buffer, int n)
    {
        for (int i = 0; i < n; ++i, ++frame)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, sample (ch));
    }

    std::int64_t position() const { return frame; }

private:
    float sample (int ch)
    {
        const double t = static_cast<double> (frame) / rate;
        switch (kind)
        {
            case Signal::silence: return 0.0f;
            case Signal::noise: return uniform();
            case Signal::dc: return 1.0f;
            case Signal::impulse: return frame == 0 ? 1.0f : 0.0f;
            case Signal::square: return std::fmod (t * (ch == 0 ? 110.0 : 1000.0), 1.0) < 0.5 ? 1.0f : -1.0f;
            case Signal::sine: return static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * t * (ch == 0 ? 220.0 : 330.0)));
        }
        return 0.0f;
    }

    // xorshift32 mapped onto [-1, 1].
    float uniform()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (static_cast<double> (state) / 2147483647.5 - 1.0);
    }

    Signal kind;
    double rate;
    std::uint32_t state;
    std::int64_t frame = 0;
};

} // namespace conformance
