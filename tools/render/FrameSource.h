#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// A stream of audio frames at a fixed rate, read front to back.
class FrameSource
{
public:
    virtual ~FrameSource() = default;

    virtual int numChannels() const = 0;
    virtual double sampleRate() const = 0;
    virtual int64_t lengthInFrames() const = 0;

    // Fills the next numFrames frames of every channel; past the end, silence.
    virtual void read (float* const* channels, int numFrames) = 0;
};

// Frames held in memory (the built-in demo).
class BufferSource final : public FrameSource
{
public:
    BufferSource (juce::AudioBuffer<float> frames, double rate);

    int numChannels() const override { return buffer.getNumChannels(); }
    double sampleRate() const override { return rate; }
    int64_t lengthInFrames() const override { return buffer.getNumSamples(); }
    void read (float* const* channels, int numFrames) override;

private:
    juce::AudioBuffer<float> buffer;
    double rate;
    int position = 0;
};
