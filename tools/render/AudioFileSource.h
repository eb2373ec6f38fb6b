#pragma once

#include "FrameSource.h"
#include "ShortReadWatch.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

// An input file (WAV, FLAC or AIFF; mono or stereo) read in order. Samples that are not finite
// numbers are read as silence and counted, so one bad sample cannot poison the whole render.
//
// A file cut short (a copy that did not finish) yields only the frames it really holds; the
// length its header declares stays known, so the caller can say what is missing. A file with no
// whole frame at all, or a FLAC stream that loses frames in the middle, is refused.
class AudioFileSource final : public FrameSource
{
public:
    // Throws RenderError with a one-line reason when the file is missing or unusable.
    explicit AudioFileSource (const std::string& path);

    int numChannels() const override;
    double sampleRate() const override;
    int64_t lengthInFrames() const override { return presentFrames; }
    void read (float* const* channels, int numFrames) override;

    int64_t declaredFrames() const { return reader->lengthInSamples; }
    bool isCutShort() const { return presentFrames < declaredFrames(); }
    // "in.wav is cut short: its header declares ... but the file holds ...", naming both lengths.
    std::string shortfallText() const;
    int64_t nonFiniteSamples() const { return replaced; }
    std::string formatName() const;

private:
    int64_t countPresentFrames (const juce::File& file, ShortReadWatch& watch);

    std::unique_ptr<juce::AudioFormatReader> reader;
    std::string path;
    int64_t presentFrames = 0;
    int64_t position = 0;
    int64_t replaced = 0;
};
