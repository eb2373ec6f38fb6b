#pragma once

#include "FrameSource.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

// An input file (WAV, FLAC or AIFF; mono or stereo) read in order. Samples that are not finite
// numbers are read as silence and counted, so one bad sample cannot poison the whole render.
class AudioFileSource final : public FrameSource
{
public:
    // Throws RenderError with a one-line reason when the file is missing or unusable.
    explicit AudioFileSource (const std::string& path);

    int numChannels() const override;
    double sampleRate() const override;
    int64_t lengthInFrames() const override;
    void read (float* const* channels, int numFrames) override;

    int64_t nonFiniteSamples() const { return replaced; }
    std::string formatName() const;

private:
    std::unique_ptr<juce::AudioFormatReader> reader;
    std::string path;
    int64_t position = 0;
    int64_t replaced = 0;
};
